#include <sys/stat.h>

#include "build/DeleteGuard.h"

namespace halvecor {

bool isFileSystemRoot(const Path& folder) {
  struct stat self {};
  struct stat parent {};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder / "..").c_str(), &parent) != 0) return false;
  // Another device above, or the folder is its own parent ("/").
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

}  // namespace halvecor

#include <sys/stat.h>

#include <cstdlib>

#include "build/DeleteGuard.h"

namespace halvecor {

Path homeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? Path(home) : Path();
}

bool isFileSystemRoot(const Path& folder) {
  struct stat self {
  }, parent{};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder / "..").c_str(), &parent) != 0) return false;
  // Another device above, or the folder is its own parent ("/").
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

}  // namespace halvecor

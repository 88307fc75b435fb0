#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "build/DeleteGuard.h"

namespace halvecor {

bool isFileSystemRoot(const Path& folder) {
  struct stat self {};
  struct stat parent {};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder / "..").c_str(), &parent) != 0) return false;
  // Another device above, or the folder is its own parent ("/").
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

void forEachFolderBeneath(const Path& folder, const std::function<bool(const Path&)>& onFolder) {
  std::vector<Path> toList{folder};
  while (!toList.empty()) {
    const Path here = std::move(toList.back());
    toList.pop_back();
    DIR* dir = ::opendir(here.c_str());
    if (!dir) continue;  // what cannot be listed cannot be deleted either: the delete says so
    std::vector<Path> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      const Path path = here / entry->d_name;
      struct stat st {};
      // A link is never followed; a mount is a folder like any other, seen as what it is.
      if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) found.push_back(path);
    }
    ::closedir(dir);
    for (auto& path : found) {
      if (!onFolder(path)) return;
      toList.push_back(std::move(path));
    }
  }
}

}  // namespace halvecor

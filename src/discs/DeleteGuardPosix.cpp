#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "discs/DeleteGuard.h"
#include "discs/TargetLock.h"

namespace halvecor {

bool isFileSystemRoot(const Path& folder) {
  struct stat self {};
  struct stat parent {};
  if (::stat(folder.c_str(), &self) != 0 || ::stat((folder / "..").c_str(), &parent) != 0) return false;
  // Another device above, or the folder is its own parent ("/").
  return self.st_dev != parent.st_dev || self.st_ino == parent.st_ino;
}

void forEachFolderBeneath(const Path& folder, const Path& source,
                          const std::function<bool(const FolderBeneath&)>& onFolder) {
  struct stat sourceStat {};
  const bool sourceKnown = !source.empty() && ::stat(source.c_str(), &sourceStat) == 0;
  // A folder reached without a link lies where its path says; a mount of the source is the source.
  const auto isSource = [&](const struct stat& st) {
    return sourceKnown && st.st_dev == sourceStat.st_dev && st.st_ino == sourceStat.st_ino;
  };
  std::vector<FolderBeneath> toList(1);
  toList.back().path = folder;
  while (!toList.empty()) {
    FolderBeneath here = std::move(toList.back());
    toList.pop_back();
    const bool beneath = here.path != folder;
    if (here.isSource) {
      if (!onFolder(here)) return;
      continue;
    }
    DIR* dir = ::opendir(here.path.c_str());
    if (!dir) continue;  // what cannot be listed cannot be deleted either: the delete says so
    std::vector<FolderBeneath> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (name == kTargetLockName) here.holdsRunLock = true;
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      FolderBeneath child;
      child.path = here.path / entry->d_name;
      struct stat st {};
      // A link is never followed.
      if (::lstat(child.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
      child.isSource = isSource(st);
      found.push_back(std::move(child));
    }
    ::closedir(dir);
    if (beneath && !onFolder(here)) return;
    for (auto& child : found) toList.push_back(std::move(child));
  }
}

}  // namespace halvecor

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "discs/DeleteGuard.h"
#include "discs/TargetLock.h"
#include "util/PosixFd.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// What statx says of a folder, the entry itself and not what a link names.
struct Looked {
  FileIdentity identity;
  bool folder = false;
  bool mountRoot = false;  // the root of a mount, a bind mount of a folder of the same device included
};

std::optional<Looked> lookAt(int dirFd, const char* name, int flags) {
  struct statx st {};
  if (::statx(dirFd, name, flags | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO,
              &st) != 0)
    return std::nullopt;
  Looked looked;
  looked.identity.volume = (static_cast<std::uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
  looked.identity.idLow = st.stx_ino;
  looked.folder = S_ISDIR(st.stx_mode);
  looked.mountRoot =
      (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT);
  return looked;
}

}  // namespace

bool isFileSystemRoot(const Path& folder) {
  const PosixFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return false;
  const auto self = lookAt(fd.get(), "", AT_EMPTY_PATH);
  const auto parent = lookAt(fd.get(), "..", 0);
  if (!self || !parent) return false;
  // A mount's root, another device above, or the folder is its own parent ("/").
  return self->mountRoot || self->identity.volume != parent->identity.volume ||
         self->identity == parent->identity;
}

void forEachFolderBeneath(const Path& folder, const Path& source,
                          const std::function<bool(const FolderBeneath&)>& onFolder) {
  const auto sourceIdentity = source.empty() ? std::nullopt : identityOf(source);
  std::vector<FolderBeneath> toList(1);
  toList.back().path = folder;
  while (!toList.empty()) {
    FolderBeneath here = std::move(toList.back());
    toList.pop_back();
    const bool beneath = here.path != folder;
    if (here.isSource || here.mountPoint || here.unreadable) {
      if (!onFolder(here)) return;
      continue;
    }
    DIR* dir = ::opendir(here.path.c_str());
    if (!dir) continue;  // what cannot be listed cannot be deleted either: the delete says so
    const auto self = lookAt(::dirfd(dir), "", AT_EMPTY_PATH);
    std::vector<FolderBeneath> found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      if (name == kTargetLockName) here.holdsRunLock = true;
      if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
      FolderBeneath child;
      child.path = here.path / entry->d_name;
      // A link is never followed; a mount point is seen as what is mounted there.
      const auto looked = lookAt(::dirfd(dir), entry->d_name, 0);
      if (!looked) {
        if (errno == ENOENT) continue;  // gone since the listing
        child.unreadable = systemReason(static_cast<unsigned long>(errno));
      } else if (!looked->folder) {
        continue;
      } else {
        child.identity = looked->identity;
        child.isSource = sourceIdentity && looked->identity == *sourceIdentity;
        child.mountPoint = looked->mountRoot || !self || looked->identity.volume != self->identity.volume;
      }
      found.push_back(std::move(child));
    }
    ::closedir(dir);
    if (beneath && !onFolder(here)) return;
    for (auto& child : found) toList.push_back(std::move(child));
  }
}

}  // namespace halvecor

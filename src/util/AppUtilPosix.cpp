#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "util/AppUtil.h"
#include "util/PosixFd.h"
#include "util/SystemReason.h"

// The tree is removed with *at calls relative to open folders, so its depth is not bounded by the
// longest path the system takes, and a symbolic link met inside is unlinked, never entered. Only the
// folder being emptied is held open: the walk climbs back through ".." and checks it arrived where
// it came from, so a tree deeper than the limit of open files is removed as well.
namespace halvecor {

namespace {

constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

struct Identity {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const Identity&) const = default;
};

std::optional<Identity> identityOf(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino};
}

constexpr const char* kMounted =
    "Another file system is mounted there; a deletion never goes into one. Unmount it first.";

// Whether the open folder fd is where a file system, or a part of one (a bind mount), is mounted.
bool isMountRoot(int fd, const Identity& self, dev_t above) {
  struct statx st {};
  if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE, &st) == 0 &&
      (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
    return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  return self.dev != above;
}

// One folder of the walk: what it is, the name it has in its parent, and the subfolders still to do.
struct Level {
  Identity id;
  std::string name;
  std::vector<std::string> folders;
};

// Keeps the first item the walk could not remove, with the system's reason.
class Leftovers {
 public:
  explicit Leftovers(DeleteResult& result) : result_(result) {}
  void note(const Path& item, int error) {
    if (!result_.complete) return;
    result_.complete = false;
    result_.leftover = item;
    result_.reason = systemReason(static_cast<unsigned long>(error));
  }

 private:
  DeleteResult& result_;
};

// Removes every entry of the open folder fd (at the path here) that is not a folder, and returns the
// names of its subfolders. What cannot be removed, or a folder that cannot be read, is noted.
std::vector<std::string> clearFiles(int fd, const Path& here, Leftovers& left) {
  std::vector<std::string> folders;
  const int listFd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  DIR* dir = listFd < 0 ? nullptr : fdopendir(listFd);
  if (dir == nullptr) {
    left.note(here, errno);
    if (listFd >= 0) ::close(listFd);
    return folders;
  }
  // Names first, removal after: removing entries while the listing runs may make it skip some.
  std::vector<std::string> others;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    (isFolder ? folders : others).emplace_back(name);
    errno = 0;
  }
  if (errno != 0) left.note(here, errno);
  closedir(dir);
  for (const auto& name : others) {
    if (unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT) continue;
    if (errno == EISDIR) {
      folders.push_back(name);
    } else {
      left.note(here / name, errno);
    }
  }
  return folders;
}

// Removes the folder name inside the open folder parent (at the path above), and everything
// beneath it.
DeleteResult removeTree(int parent, const Path& above, const std::string& name) {
  DeleteResult result;
  Leftovers left(result);
  Path here = above / name;
  PosixFd current(openat(parent, name.c_str(), kOpenFolder | O_NOFOLLOW));
  if (!current) {
    if (errno == ENOENT) return result;
    if ((errno == ENOTDIR || errno == ELOOP) && (unlinkat(parent, name.c_str(), 0) == 0 || errno == ENOENT))
      return result;
    left.note(here, errno);
    return result;
  }
  const auto rootId = identityOf(current.get());
  if (!rootId) {
    left.note(here, errno);
    return result;
  }
  struct stat parentStat {};
  if (fstat(parent, &parentStat) != 0) {
    left.note(here, errno);
    return result;
  }
  // The deletion stays on the file system it starts on, and never empties a mount.
  if (isMountRoot(current.get(), *rootId, parentStat.st_dev)) {
    result = {false, here, kMounted};
    return result;
  }
  std::vector<Level> levels;
  levels.push_back({*rootId, name, clearFiles(current.get(), here, left)});

  while (!levels.empty()) {
    Level& level = levels.back();
    if (!level.folders.empty()) {
      const std::string child = std::move(level.folders.back());
      level.folders.pop_back();
      PosixFd next(openat(current.get(), child.c_str(), kOpenFolder | O_NOFOLLOW));
      if (!next) {
        if (errno == ENOTDIR || errno == ELOOP) {
          if (unlinkat(current.get(), child.c_str(), 0) != 0 && errno != ENOENT)
            left.note(here / child, errno);
        } else if (errno != ENOENT) {
          left.note(here / child, errno);
        }
        continue;
      }
      const auto id = identityOf(next.get());
      if (!id) {
        left.note(here / child, errno);
        continue;
      }
      if (isMountRoot(next.get(), *id, rootId->dev)) {
        if (result.complete) result = {false, here / child, kMounted};
        continue;
      }
      current = std::move(next);
      here /= child;
      levels.push_back({*id, child, clearFiles(current.get(), here, left)});
      continue;
    }

    // The folder is empty as far as this walk can make it: climb to its parent and remove it there.
    const std::string done = std::move(level.name);
    levels.pop_back();
    const Path donePath = here;
    here = here.parent_path();
    if (levels.empty()) {
      current.reset();
      if (unlinkat(parent, done.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) left.note(donePath, errno);
      break;
    }
    PosixFd up(openat(current.get(), "..", kOpenFolder));
    if (!up || identityOf(up.get()) != levels.back().id) {  // the tree moved: stop here
      result.complete = false;
      result.leftover = donePath;
      result.reason = "The folder was moved while it was being deleted.";
      return result;
    }
    current = std::move(up);
    if (unlinkat(current.get(), done.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      left.note(donePath, errno);
  }
  return result;
}

}  // namespace

DeleteResult TAppUtil::DeleteFolder(const Path& path, bool /*confirm: nothing here asks questions*/) {
  std::string text = path.native();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text.empty()) return {};
  const auto refused = [&](std::string why) { return DeleteResult{false, path, std::move(why)}; };

  // Open the parent one component at a time, so a path longer than the system's limit still works.
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find('/', start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty()) return refused("The root of the file system is never deleted.");
  const std::string last = parts.back();
  parts.pop_back();
  if (last == "." || last == "..") return refused("A folder named \".\" or \"..\" is never deleted.");

  Path above = text.front() == '/' ? Path("/") : Path();
  PosixFd parent(open(text.front() == '/' ? "/" : ".", kOpenFolder));
  if (!parent) return refused(systemReason(static_cast<unsigned long>(errno)));
  for (const auto& part : parts) {
    PosixFd next(openat(parent.get(), part.c_str(), kOpenFolder));
    if (!next) {
      if (errno == ENOENT || errno == ENOTDIR) return {};  // no such folder: nothing to do
      return refused(systemReason(static_cast<unsigned long>(errno)));
    }
    parent = std::move(next);
    above /= part;
  }
  return removeTree(parent.get(), above, last);
}

}  // namespace halvecor

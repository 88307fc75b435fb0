#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "util/FileIdentity.h"
#include "util/PosixFd.h"
#include "util/SystemReason.h"

// Folders are walked through O_PATH handles: ".." of a handle is the real parent, whatever links the
// path took, and no permission to read a folder is needed to learn which folder it is.
namespace halvecor {

namespace {

constexpr int kFolderHandle = O_PATH | O_DIRECTORY | O_CLOEXEC;
// More folders up than any real tree holds: a walk that goes on longer is going round in circles.
constexpr int kMostSteps = 4096;
// Mounts of parts of mounts of parts, followed one inside the other.
constexpr int kMostMounts = 16;

std::string reasonOf(int error) {
  return systemReason(static_cast<unsigned long>(error));
}

struct Stat {
  FileIdentity identity;
  bool mountRoot = false;
  bool mountRootKnown = false;
  std::uint64_t mountId = 0;
  bool mountIdKnown = false;
};

std::optional<Stat> statOf(int fd) {
  struct statx st {};
  if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_MNT_ID, &st) != 0)
    return std::nullopt;
  Stat out;
  out.identity.volume = (static_cast<std::uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor;
  out.identity.idLow = st.stx_ino;
  out.mountRootKnown = (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0;
  out.mountRoot = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  out.mountIdKnown = (st.stx_mask & STATX_MNT_ID) != 0;
  out.mountId = st.stx_mnt_id;
  return out;
}

// The path the system gives an open handle: the name for the operator and for looking into the folder.
Path nameOf(int fd, const Path& otherwise) {
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  std::string name(4096, '\0');
  const ssize_t n = ::readlink(link.c_str(), name.data(), name.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= name.size()) return otherwise;
  name.resize(static_cast<std::size_t>(n));
  return name.front() == '/' ? Path(name) : otherwise;
}

// One mount of /proc/self/mountinfo.
struct Mount {
  std::uint64_t id = 0;
  std::string device;  // "major:minor"
  std::string root;    // the folder of its file system that it shows
  std::string point;   // where it is mounted
};

// mountinfo writes a space, a tab, a line break and a backslash in a name as octal escapes.
std::string unescaped(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string digits = field.substr(i + 1, 3);
      if (digits.find_first_not_of("01234567") == std::string::npos) {
        out += static_cast<char>(std::stoi(digits, nullptr, 8));
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

std::vector<Mount> readMounts() {
  std::vector<Mount> mounts;
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    for (std::size_t at = 0; at <= line.size();) {
      std::size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      fields.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    if (fields.size() < 5) continue;
    Mount mount;
    try {
      mount.id = std::stoull(fields[0]);
    } catch (const std::exception&) {
      continue;
    }
    mount.device = fields[2];
    mount.root = unescaped(fields[3]);
    mount.point = unescaped(fields[4]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

// Whether prefix is folder or a folder above it, both paths inside one file system.
bool isPrefixFolder(const std::string& prefix, const std::string& folder) {
  if (prefix == "/") return true;
  return folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0 &&
         folder[prefix.size()] == '/';
}

class Walk {
 public:
  explicit Walk(FoldersAbove& out) : out_(out) {}

  // Walks up from fd into list; the folders of a mount showing a part of a file system also go up
  // through a mount of the whole, into others.
  void up(PosixFd fd, const Path& given, std::vector<FolderIdentity>& list) {
    for (int step = 0; step < kMostSteps; ++step) {
      const auto self = statOf(fd.get());
      const Path name = nameOf(fd.get(), given);
      if (!self) return unknown(name, errno);
      PosixFd parent(::openat(fd.get(), "..", kFolderHandle));
      if (!parent) return unknown(name, errno);
      const auto above = statOf(parent.get());
      if (!above) return unknown(name, errno);
      const bool top = above->identity == self->identity;
      const bool otherVolume = above->identity.volume != self->identity.volume;
      const bool mountRoot = self->mountRootKnown ? self->mountRoot : (top || otherVolume);
      // Above a folder met before, everything is known already.
      if (!seen_.insert(key(self->identity)).second) return;
      list.push_back({name, self->identity, top || otherVolume || mountRoot});
      if (mountRoot && !top && !throughTheWhole(*self, name)) return;
      if (top) return;
      fd = std::move(parent);
    }
    unknown(given, ELOOP);
  }

 private:
  static std::string key(const FileIdentity& id) {
    return std::to_string(id.volume) + ":" + std::to_string(id.idLow);
  }

  void unknown(const Path& at, int error) {
    if (out_.unknown) return;
    out_.unknown = at;
    out_.reason = reasonOf(error);
  }

  // A mount that shows a part of a file system (a bind mount of a folder): the folders above that part
  // are not reached by "..", which leaves the mount for the folder it is mounted on. They are reached
  // through the mount that shows the most of the same file system. False when the walk must stop.
  bool throughTheWhole(const Stat& self, const Path& name) {
    if (!self.mountIdKnown) return true;
    if (mounts_.empty()) mounts_ = readMounts();
    const Mount* mine = nullptr;
    for (const auto& m : mounts_)
      if (m.id == self.mountId) mine = &m;
    if (mine == nullptr || mine->root == "/" || mine->root.ends_with("//deleted")) return true;
    const Mount* whole = nullptr;
    for (const auto& m : mounts_) {
      if (m.device != mine->device || m.id == mine->id || !isPrefixFolder(m.root, mine->root)) continue;
      if (whole == nullptr || m.root.size() < whole->root.size()) whole = &m;
    }
    if (whole == nullptr) return true;  // no folder above it is in reach by any path: none can matter
    const std::string inside =
        whole->root == "/" ? mine->root.substr(1) : mine->root.substr(whole->root.size() + 1);
    PosixFd point(::open(whole->point.c_str(), kFolderHandle));
    if (!point) {
      unknown(name, errno);
      return false;
    }
    // The same folder seen through the whole, as long as no other mount hides a folder on the way.
    open_how how{};
    how.flags = static_cast<std::uint64_t>(kFolderHandle);
    how.resolve = RESOLVE_NO_XDEV | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    PosixFd same(static_cast<int>(::syscall(SYS_openat2, point.get(), inside.c_str(), &how, sizeof how)));
    if (!same) {
      unknown(name, errno);
      return false;
    }
    const auto seen = statOf(same.get());
    if (!seen || !(seen->identity == self.identity)) {
      unknown(name, seen ? ESTALE : errno);
      return false;
    }
    PosixFd above(::openat(same.get(), "..", kFolderHandle));
    if (!above) {
      unknown(name, errno);
      return false;
    }
    if (++depth_ < kMostMounts) up(std::move(above), Path(whole->point) / inside / "..", out_.others);
    --depth_;
    return true;
  }

  FoldersAbove& out_;
  std::vector<Mount> mounts_;
  std::set<std::string> seen_;
  int depth_ = 0;
};

}  // namespace

std::optional<FileIdentity> identityOf(const Path& path, std::string* why) {
  PosixFd fd(::open(path.c_str(), O_PATH | O_CLOEXEC));
  const auto st = fd ? statOf(fd.get()) : std::nullopt;
  if (!st) {
    if (why) *why = reasonOf(errno);
    return std::nullopt;
  }
  return st->identity;
}

FoldersAbove foldersAbove(const Path& folder) {
  FoldersAbove out;
  PosixFd fd(::open(folder.c_str(), kFolderHandle));
  if (!fd) {
    out.unknown = folder;
    out.reason = reasonOf(errno);
    return out;
  }
  Walk(out).up(std::move(fd), folder, out.chain);
  return out;
}

}  // namespace halvecor

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "discs/FileSystemCalls.h"
#include "util/PosixFd.h"

namespace halvecor {

namespace {

SystemError lastError() {
  return static_cast<SystemError>(errno);
}

// fsync, again after an interruption.
int flushDescriptor(int fd) {
  int rc;
  while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {
  }
  return rc;
}

// syncfs on a descriptor of the folder opened before the writes: the file system then reports every
// write-back error since that open.
class SyncOfFileSystem final : public FileSystemSync {
 public:
  explicit SyncOfFileSystem(int fd) : fd_(fd) {}
  SystemError flush() override {
    int rc;
    while ((rc = ::syncfs(fd_.get())) != 0 && errno == EINTR) {
    }
    return rc == 0 ? 0 : lastError();
  }

 private:
  PosixFd fd_;
};

}  // namespace

bool isOutOfSpace(SystemError error) {
  return error == ENOSPC || error == EDQUOT;
}

bool isAlreadyThere(SystemError error) {
  return error == EEXIST;
}

bool isLink(const Path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

namespace {

// The folder an *at call goes from, and the name it is given there: relative to the folder the run
// opened, or the whole path.
int dirFd(const At& at) {
  return at.in == kNoFolder ? AT_FDCWD : static_cast<int>(at.in);
}
std::string nameIn(const At& at) {
  return at.in == kNoFolder ? at.path.native() : at.path.filename().native();
}

}  // namespace

SystemError FileSystemCalls::makeFolder(const At& folder, Folder& outcome) {
  outcome = Folder::Made;
  const std::string name = nameIn(folder);
  if (::mkdirat(dirFd(folder), name.c_str(), 0777) == 0) return 0;
  const SystemError error = lastError();
  if (error != EEXIST) return error;
  struct stat st {};
  if (::fstatat(dirFd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return lastError();
  if (S_ISLNK(st.st_mode)) {
    outcome = Folder::Link;
    return 0;
  }
  outcome = S_ISDIR(st.st_mode) ? Folder::Existed : Folder::NotAFolder;
  return 0;
}

SystemError FileSystemCalls::writeNewFile(const At& file, std::string_view bytes, bool flush) {
  const std::string name = nameIn(file);
  PosixFd fd(::openat(dirFd(file), name.c_str(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd.valid()) return lastError();
  int error = 0;
  while (!bytes.empty() && error == 0) {
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      error = errno;
    else if (n == 0)
      error = ENOSPC;
    else
      bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (error == 0 && flush && flushDescriptor(fd.get()) != 0) error = errno;
  if (const int closeError = fd.close(); error == 0) error = closeError;
  if (error != 0) ::unlinkat(dirFd(file), name.c_str(), 0);
  return static_cast<SystemError>(error);
}

SystemError FileSystemCalls::createFile(const At& file, NativeFile& created) {
  const int fd = ::openat(dirFd(file), nameIn(file).c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return lastError();
  created = fd;
  return 0;
}

SystemError FileSystemCalls::flushFile(NativeFile file, const Path&) {
  return flushDescriptor(static_cast<int>(file)) == 0 ? 0 : lastError();
}

SystemError FileSystemCalls::rename(const At& from, const At& to) {
  return ::renameat(dirFd(from), nameIn(from).c_str(), dirFd(to), nameIn(to).c_str()) == 0 ? 0 : lastError();
}

SystemError FileSystemCalls::renameFolder(const At& from, const At& to) {
  const std::string fromName = nameIn(from), toName = nameIn(to);
  if (::renameat2(dirFd(from), fromName.c_str(), dirFd(to), toName.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return lastError();
  // A file system that cannot keep a name from being replaced: a plain rename, after a look. Only an
  // empty folder could be replaced by it, and the target's lock keeps other runs away meanwhile.
  struct stat st {};
  if (::fstatat(dirFd(to), toName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
  return ::renameat(dirFd(from), fromName.c_str(), dirFd(to), toName.c_str()) == 0 ? 0 : lastError();
}

SystemError FileSystemCalls::removeFile(const At& file) {
  return ::unlinkat(dirFd(file), nameIn(file).c_str(), 0) == 0 ? 0 : lastError();
}

SystemError FileSystemCalls::flushFolder(const Path& folder, NativeFolder opened) {
  PosixFd own;
  int fd = static_cast<int>(opened);
  if (opened == kNoFolder) {
    own.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!own.valid()) return lastError();
    fd = own.get();
  }
  if (flushDescriptor(fd) == 0) return 0;
  // A file system that cannot flush a folder on its own keeps its folders by itself.
  return errno == EINVAL || errno == ENOTSUP ? 0 : lastError();
}

std::unique_ptr<FileSystemSync> FileSystemCalls::holdFileSystem(const Path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::make_unique<SyncOfFileSystem>(fd);
}

}  // namespace halvecor

/*
 * Opens a target folder with openat, refusing a link at its name unless followLink is set, and
 * keeps its device and inode from fstat. isAt() later looks at the name again without following
 * links and compares those numbers. When the open fails, a second look at the name sorts the
 * failure into Missing, Link, NotAFolder or Failed.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "discs/OpenFolder.h"

namespace halvecor {

namespace {

// The folder an *at call goes from, and the name it is given there.
int dirFd(const At& at) {
  return at.in == kNoFolder ? AT_FDCWD : static_cast<int>(at.in);
}
std::string nameIn(const At& at) {
  // When a parent folder is open, only the last name of at.path is looked up in it; otherwise the
  // whole path goes from the working folder.
  return at.in == kNoFolder ? at.path.native() : at.path.filename().native();
}

}  // namespace

OpenFolder OpenFolder::open(const At& folder, bool followLink, Outcome& outcome, SystemError& error) {
  OpenFolder opened;
  error = 0;
  const std::string name = nameIn(folder);
  const int fd = ::openat(dirFd(folder), name.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    error = static_cast<SystemError>(errno);
    struct stat st {};
    if (error == ENOENT) {
      outcome = Outcome::Missing;
    } else if (::fstatat(dirFd(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      outcome = Outcome::Failed;
    } else {
      // O_NOFOLLOW refuses a link and O_DIRECTORY anything else, so the entry itself is examined;
      // a folder that still would not open is Failed, keeping the open's errno.
      outcome = S_ISLNK(st.st_mode)   ? Outcome::Link
                : S_ISDIR(st.st_mode) ? Outcome::Failed
                                      : Outcome::NotAFolder;
    }
    return opened;
  }
  opened.handle_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = static_cast<SystemError>(errno);
    outcome = Outcome::Failed;
    opened.close();
    return opened;
  }
  opened.volume_ = static_cast<std::uint64_t>(st.st_dev);
  opened.id_ = static_cast<std::uint64_t>(st.st_ino);
  outcome = Outcome::Opened;
  return opened;
}

bool OpenFolder::isAt(const At& at) const {
  struct stat st {};
  return valid() && ::fstatat(dirFd(at), nameIn(at).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISDIR(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == volume_ &&
         static_cast<std::uint64_t>(st.st_ino) == id_;
}

void OpenFolder::close() {
  if (handle_ == kNoFolder) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNoFolder;
}

}  // namespace halvecor

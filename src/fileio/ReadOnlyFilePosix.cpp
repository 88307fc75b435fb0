/*
 * Opens, reads and stamps a file on POSIX systems. The constructor opens the path with open(),
 * then checks with fstat() that it is a regular file before it sets size_ and State::Open. read()
 * and stamp() then work on the descriptor kept in Impl. openFileStamp() works for any descriptor
 * and turns the stat times into nanoseconds.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fileio/ReadOnlyFile.h"
#include "util/PosixFd.h"
#include "util/SystemReason.h"

namespace halvecor {

struct ReadOnlyFile::Impl {
  PosixFd fd;
};

ReadOnlyFile::ReadOnlyFile(const Path& path, Links links) : impl_(std::make_unique<Impl>()) {
  // Non-blocking, so a pipe of that name cannot hang the open; nothing changes for a regular file.
  // O_NOFOLLOW: a link there fails with ELOOP instead of reading what it points at.
  impl_->fd.reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                           (links == Links::Refuse ? O_NOFOLLOW : 0)));
  // Sorts the error into a state: ENOENT means Missing, ELOOP (what O_NOFOLLOW gives at a link)
  // means Link, and anything else means Failed; reason_ is set in every case.
  const auto failed = [&](int error) {
    state_ = error == ENOENT ? State::Missing : error == ELOOP ? State::Link : State::Failed;
    reason_ = systemReason(static_cast<unsigned long>(error));
  };
  if (!impl_->fd.valid()) {
    failed(errno);
    return;
  }
  struct stat st {};
  if (::fstat(impl_->fd.get(), &st) != 0) {
    failed(errno);
    return;
  }
  // A folder, or any entry that is not a regular file, is refused with EISDIR or EINVAL, so
  // reason() still has a system text to give.
  if (S_ISDIR(st.st_mode)) {
    failed(EISDIR);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    failed(EINVAL);
    return;
  }
  size_ = st.st_size;
  ::posix_fadvise(impl_->fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  state_ = State::Open;
}

ReadOnlyFile::~ReadOnlyFile() = default;

std::ptrdiff_t ReadOnlyFile::read(void* buffer, std::size_t bytes) {
  for (;;) {
    const ssize_t n = ::read(impl_->fd.get(), buffer, bytes);
    if (n >= 0) return n;
    // A read cut short by a signal is tried again rather than reported as an error.
    if (errno == EINTR) continue;
    reason_ = systemReason(static_cast<unsigned long>(errno));
    return -1;
  }
}

std::optional<FileStamp> ReadOnlyFile::stamp() {
  unsigned long error = 0;
  auto stamp = openFileStamp(impl_->fd.get(), &error);
  if (!stamp) reason_ = systemReason(error);
  return stamp;
}

std::optional<FileStamp> openFileStamp(std::intptr_t file, unsigned long* error) {
  struct stat st {};
  if (::fstat(static_cast<int>(file), &st) != 0) {
    if (error) *error = static_cast<unsigned long>(errno);
    return std::nullopt;
  }
  const auto nanoseconds = [](const struct timespec& t) {
    // Seconds and nanoseconds become one count: 2 s and 500 ns give 2000000500.
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  return FileStamp{st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

}  // namespace halvecor

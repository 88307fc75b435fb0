#pragma once

// POSIX only: included by *Posix.cpp files.
#include <unistd.h>

#include <cerrno>

namespace halvecor {

// Owns a file descriptor and closes it once; closing again is harmless, and moving hands it on.
class PosixFd {
 public:
  PosixFd() = default;
  explicit PosixFd(int fd) : fd_(fd) {}
  // Leaves errno as it was, so a failure read after the scope ends is still the caller's own.
  ~PosixFd() {
    const int saved = errno;
    close();
    errno = saved;
  }
  PosixFd(PosixFd&& other) noexcept : fd_(other.release()) {}
  PosixFd& operator=(PosixFd&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  PosixFd(const PosixFd&) = delete;
  PosixFd& operator=(const PosixFd&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  explicit operator bool() const { return valid(); }
  // Hands the descriptor over to the caller, who closes it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held and takes fd.
  void reset(int fd = -1) {
    close();
    fd_ = fd;
  }
  // 0, or the errno of a failed close: a network file system may report a lost write only here.
  // The descriptor is gone whatever close says, so it is never closed again: an interrupted close
  // (EINTR) has released it all the same and counts as done, and a second try could close a
  // descriptor that another thread has meanwhile opened under the same number.
  int close() {
    if (fd_ < 0) return 0;
    const int fd = release();
    if (::close(fd) == 0) return 0;
    return errno == EINTR ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace halvecor

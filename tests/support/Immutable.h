#pragma once
// Linux only: included by POSIX tests. A file that cannot be deleted, whoever asks, root included.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "util/Types.h"

namespace halvecor::test {

// Sets or clears the immutable flag of file; false where the file system or the user cannot.
inline bool setImmutable(const Path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

// The flag set for the life of the object (set tells whether it could be), so the temporary folder
// can be removed afterwards.
struct Immutable {
  Path file;
  bool set;
  explicit Immutable(Path f) : file(std::move(f)), set(setImmutable(file, true)) {}
  ~Immutable() {
    if (set) setImmutable(file, false);
  }
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
};

inline constexpr const char* kNoImmutableFiles =
    "no immutable files here (needs root and a file system with the flag)";

}  // namespace halvecor::test

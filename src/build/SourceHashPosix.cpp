/*
 * Does the same hashing with POSIX descriptors, and lowers the calling thread's priority.
 * hashSourceFile opens without blocking and refuses anything but a regular file. It stamps the
 * file from fstat and reads it to its end. A second fstat's stamp and the byte count must then
 * match the first. yieldToTheCopy lowers only the calling thread's nice value.
 */
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "build/FileErrors.h"
#include "build/SourceHash.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// The copier stamps its source the same way (FileCopierPosix.cpp).
FileStamp stampOf(const struct stat& st) {
  // Last-write time in nanoseconds since the epoch: tv_sec 2 and tv_nsec 5 give 2000000005.
  return {st.st_size, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::string reasonOf(int error) {
  return systemReason(static_cast<unsigned long>(error));
}

}  // namespace

SourceHash hashSourceFile(const Path& file, char* buffer, std::size_t bufferSize, const std::atomic<bool>& stop) {
  SourceHash result;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the file-type check below then
  // refuses it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    result.error = cannotOpenText(file, reasonOf(errno));
    return result;
  }
  // Closes the descriptor on every return below, including the ones inside the try and the
  // fall-through after the catch.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    result.error = cannotOpenText(file, reasonOf(errno));
    return result;
  }
  // A directory is reported as EISDIR; any other non-regular kind, such as a FIFO, device or
  // socket, is reported as EINVAL.
  if (!S_ISREG(st.st_mode)) {
    result.error = cannotOpenText(file, reasonOf(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    return result;
  }
  result.stamp = stampOf(st);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  try {
    Sha256 hash;
    ByteCount read = 0;
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) {
        result.error = cannotReadText(file, "The check was stopped.");
        return result;
      }
      const ssize_t n = ::read(fd, buffer, bufferSize);
      // A read that a signal interrupted before it moved any bytes is retried, not reported.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result.error = cannotReadText(file, reasonOf(errno));
        return result;
      }
      if (n == 0) break;
      hash.update(buffer, static_cast<std::size_t>(n));
      read += n;
    }
    struct stat after {};
    if (::fstat(fd, &after) != 0) {
      result.error = cannotReadText(file, reasonOf(errno));
      return result;
    }
    // The read count is checked against the size at the open, and the second stamp against the
    // first; either mismatch fails as changed.
    if (read != st.st_size || !(stampOf(after) == result.stamp)) {
      result.error = changedWhileCopiedText(file);
      return result;
    }
    result.digest = hash.finish();
  } catch (const HashError& e) {
    result.error = cannotReadText(file, e.what());
  }
  return result;
}

void yieldToTheCopy() {
  // On Linux a thread has a nice value of its own: a few steps down from the process's.
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, 0);
  // getpriority may return -1 as a real nice value, so clearing errno first is what tells an error
  // apart. The thread goes five steps below the process, capped at 19: 0 gives 5, and 17 gives 19.
  if (errno == 0) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), std::min(now + 5, 19));
}

}  // namespace halvecor

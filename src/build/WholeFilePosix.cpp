/*
 * Writes a whole buffer to a file on POSIX. The file is created or truncated with mode 0666 less
 * the umask, and written in a loop until every byte is out.
 */
#include "build/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "build/FileErrors.h"
#include "util/SystemReason.h"

namespace halvecor {

void writeWholeFile(const Path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0)
    throw std::runtime_error(cannotCreateText(file, systemReason(static_cast<unsigned long>(errno))));
  int error = 0;
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A short write moves done ahead, and a write of zero bytes counts as a full disk (ENOSPC), so
    // the loop cannot spin.
    if (n < 0)
      error = errno;
    else if (n == 0)
      error = ENOSPC;
    else
      done += static_cast<std::size_t>(n);
  }
  // A write error can surface at close. The first error is kept, and an interrupted close does not
  // count as a failure.
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0)
    throw std::runtime_error(cannotWriteText(file, systemReason(static_cast<unsigned long>(error))));
}

}  // namespace halvecor

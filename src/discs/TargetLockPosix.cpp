#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "discs/FileErrors.h"
#include "discs/TargetLock.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

std::string reasonOf(int error) {
  return systemReason(static_cast<unsigned long>(error));
}

}  // namespace

bool isHeldByAnotherRun(const Path& folder) {
  const Path file = folder / Path(kTargetLockName);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  const bool held = rc != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // closing releases what this look took
  return held;
}

TargetLock::~TargetLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the lock
}

bool TargetLock::tryTake(const Path& target) {
  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  if (ec) throw std::runtime_error(cannotCreateText(target, reasonOf(ec.value())));
  const Path file = target / Path(kTargetLockName);
  // A link at the lock's name is refused, never followed (it may lead anywhere).
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
  if (fd < 0)
    throw std::runtime_error(cannotCreateText(file, errno == ELOOP ? kIsALinkReason : reasonOf(errno)));
  // flock belongs to the open file, not the process: a second open in this process is refused too.
  int rc;
  while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    return false;
  }
  // Any other failure is a file system without locks: the run goes on unlocked.
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
  handle_ = fd;
  return true;
}

}  // namespace halvecor

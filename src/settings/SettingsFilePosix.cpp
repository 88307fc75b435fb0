#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "util/PosixFd.h"

namespace halvecor::settingsfile {

namespace {

std::string reason(int error) {
  return std::generic_category().message(error);
}

// 0 or the errno of the failing write.
int writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

[[noreturn]] void fail(const Path& file, int error) {
  throw SettingsError("Cannot save the settings to " + pathText(file) + ": " + reason(error));
}

}  // namespace

ReadResult readCapped(const Path& file, std::size_t limit) {
  ReadResult result;
  PosixFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) {
    result.status = errno == ENOENT ? ReadResult::Missing : ReadResult::Unreadable;
    result.error = reason(errno);
    return result;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    result.status = ReadResult::Unreadable;
    result.error = "not a regular file";
    return result;
  }
  // The size may change while we read, so the limit is checked on what is read, not on st_size.
  if (st.st_size > 0 && static_cast<std::size_t>(st.st_size) > limit) {
    result.status = ReadResult::TooLarge;
    return result;
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result = {ReadResult::Unreadable, {}, reason(errno)};
      return result;
    }
    if (n == 0) break;
    if (result.text.size() + static_cast<std::size_t>(n) > limit) {
      result = {ReadResult::TooLarge, {}, {}};
      return result;
    }
    result.text.append(buffer, static_cast<std::size_t>(n));
  }
  result.status = ReadResult::Read;
  return result;
}

void replaceAtomically(const Path& file, std::string_view contents) {
  Path target = file;
  std::error_code ec;
  if (std::filesystem::is_symlink(file, ec)) {
    const Path resolved = std::filesystem::weakly_canonical(file, ec);
    if (!ec) target = resolved;
  }
  Path folder = target.parent_path();
  if (folder.empty()) folder = ".";

  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  PosixFd fd(::mkstemp(temporary.data()));
  if (!fd.valid()) fail(file, errno);
  ::fcntl(fd.get(), F_SETFD, FD_CLOEXEC);

  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) ::fchmod(fd.get(), old.st_mode & 07777);

  int error = writeAll(fd.get(), contents);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  if (const int closeError = fd.close(); error == 0) error = closeError;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    fail(file, error);
  }
  // The rename is durable only once the folder is flushed; a file system that cannot flush a folder
  // has nothing more to offer, so that failure is not an error of the save.
  PosixFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
}

SettingsFileLock::SettingsFileLock(const Path& lockFile, const SettingsLockWait& wait) : handle_(-1) {
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0)
    throw SettingsError("Cannot lock the settings file " + pathText(lockFile) + ": " + reason(errno));
  handle_ = fd;
  if (!wait.stillWaiting) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    return;
  }
  // Tried again and again rather than waited for in the system, so that the holder's answer (an
  // interrupt, for one) can end the wait.
  bool told = false;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR)) {
    if (!wait.stillWaiting()) {
      ::close(fd);
      handle_ = -1;
      throw SettingsError("Cannot lock the settings file " + pathText(lockFile) +
                          ": the wait for the program that holds it was ended");
    }
    if (!told && wait.waiting) wait.waiting(lockFile);
    told = true;
    const timespec pause{0, 100'000'000};
    ::nanosleep(&pause, nullptr);
  }
}

SettingsFileLock::~SettingsFileLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // closing releases the lock
}

}  // namespace halvecor::settingsfile

#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "build/FileErrors.h"
#include "build/LongPath.h"
#include "build/TargetLock.h"
#include "util/SystemReason.h"

namespace halvecor {

TargetLock::~TargetLock() {
  // Closing the handle releases the lock.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TargetLock::tryTake(const Path& target) {
  std::error_code ec;
  std::filesystem::create_directories(target, ec);
  if (ec)
    throw std::runtime_error(cannotCreateText(target, systemReason(static_cast<unsigned long>(ec.value()))));
  const Path file = target / Path(kTargetLockName);
  // A link at the lock's name is opened itself, never followed (it may lead anywhere), and refused.
  const HANDLE h =
      CreateFileW(longPathW(file).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error(cannotCreateText(file, systemReason(GetLastError())));
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    CloseHandle(h);
    throw std::runtime_error(cannotCreateText(file, kIsALinkReason));
  }
  // A byte-range lock belongs to the handle: a second handle in this process is refused too.
  OVERLAPPED at{};
  if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) {
      CloseHandle(h);
      return false;
    }
    // Any other failure is a file system without locks: the run goes on unlocked.
  }
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = reinterpret_cast<std::intptr_t>(h);
  return true;
}

}  // namespace halvecor

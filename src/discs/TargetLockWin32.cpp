#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "discs/FileErrors.h"
#include "discs/TargetLock.h"
#include "util/Folders.h"
#include "util/LongPath.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

HANDLE openLockFile(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

}  // namespace

bool isHeldByAnotherRun(const Path& folder) {
  const HANDLE h = CreateFileW(longPathW(folder / Path(kTargetLockName)).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  OVERLAPPED at{};
  const bool held = !LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) &&
                    GetLastError() == ERROR_LOCK_VIOLATION;
  CloseHandle(h);  // closing releases what this look took
  return held;
}

TargetLock::~TargetLock() {
  // Closing the handle releases the lock.
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool TargetLock::tryTake(const Path& target) {
  if (const std::error_code ec = createFolders(target))
    throw std::runtime_error(cannotCreateText(target, systemReason(ec)));
  const Path file = target / Path(kTargetLockName);
  const std::wstring path = longPathW(file);
  // A link at the lock's name is opened itself, never followed (it may lead anywhere), and refused.
  HANDLE h = openLockFile(path);
  // The file is the program's own and hidden: a read-only attribute given to the whole target
  // (attrib +r /s) is taken off it again rather than end every run.
  if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const DWORD kept = attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
        SetFileAttributesW(path.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL))
      h = openLockFile(path);
  }
  if (h == INVALID_HANDLE_VALUE)
    throw std::runtime_error(cannotCreateText(file, systemReason(GetLastError())) +
                             " It is the hidden file by which a run keeps its target folder to itself: allow "
                             "it to be written, or delete it while no run is making discs there.");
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

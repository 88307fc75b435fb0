/*
 * Win32 back end of the settings-file operations: a read that stops at a byte limit, a replace
 * through a uniquely named temporary file moved over the target, and a lock on one byte of a lock
 * file. Failures of a save are thrown as SettingsError with the system's reason, and a failed
 * replace deletes its temporary file before it throws.
 */
#include <windows.h>

#include <atomic>
#include <string>

#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

namespace halvecor::settingsfile {

namespace {

[[noreturn]] void fail(const Path& file, DWORD error) {
  throw SettingsError("Cannot save the settings to " + pathText(file) + ": " + systemReason(error));
}

}  // namespace

ReadResult readCapped(const Path& file, std::size_t limit) {
  ReadResult result;
  // The share flags let other programs read, write, delete or rename over the file while this
  // handle is open.
  WinHandle h(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) {
    const DWORD error = GetLastError();
    // A missing folder counts as a missing file too, not as an unreadable one.
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    result.status = missing ? ReadResult::Missing : ReadResult::Unreadable;
    result.error = systemReason(error);
    return result;
  }
  // Pipes, consoles and other devices are refused before any read.
  if (GetFileType(h.get()) != FILE_TYPE_DISK) {
    result.status = ReadResult::Unreadable;
    result.error = "not a regular file";
    return result;
  }
  char buffer[16384];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(h.get(), buffer, sizeof buffer, &n, nullptr)) {
      result = {ReadResult::Unreadable, {}, systemReason(GetLastError())};
      return result;
    }
    if (n == 0) break;
    // The limit is checked on what was read, chunk by chunk. Example: with a limit of 1 MiB (64
    // chunks of 16384 bytes), a longer file is refused at the 65th chunk.
    if (result.text.size() + n > limit) {
      result = {ReadResult::TooLarge, {}, {}};
      return result;
    }
    result.text.append(buffer, n);
  }
  result.status = ReadResult::Read;
  return result;
}

void replaceAtomically(const Path& file, std::string_view contents) {
  // Process id and counter make the name unique between processes and between calls in this one,
  // e.g. "Halvecor.reg.4242.1.tmp"; CREATE_NEW fails rather than open a file already there.
  static std::atomic<unsigned> counter{0};
  Path temporary = file;
  temporary += L"." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++counter) + L".tmp";

  DWORD error = ERROR_SUCCESS;
  {
    WinHandle h(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
    if (!h.valid()) fail(file, GetLastError());
    while (error == ERROR_SUCCESS && !contents.empty()) {
      // At most 1 MiB per call, so the size fits a DWORD; a short write advances by what was
      // written and the loop writes the rest.
      const DWORD chunk = contents.size() > 1u << 20 ? 1u << 20 : static_cast<DWORD>(contents.size());
      DWORD written = 0;
      if (!WriteFile(h.get(), contents.data(), chunk, &written, nullptr)) error = GetLastError();
      contents.remove_prefix(written);
    }
    if (error == ERROR_SUCCESS && !FlushFileBuffers(h.get())) error = GetLastError();
    // A close error is kept only when nothing failed before, so the first failure is the one
    // reported.
    if (const DWORD closeError = h.close(); closeError != 0 && error == ERROR_SUCCESS) error = closeError;
  }
  // MOVEFILE_WRITE_THROUGH makes the move return only once it has reached the disk.
  if (error == ERROR_SUCCESS &&
      !MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != ERROR_SUCCESS) {
    // Removes the temporary file whichever step failed after it was created.
    DeleteFileW(temporary.c_str());
    fail(file, error);
  }
}

SettingsFileLock::SettingsFileLock(const Path& lockFile, const SettingsLockWait& wait) : handle_(-1) {
  // Sharing lets every program open the same lock file; exclusion comes from LockFileEx, not from
  // the share mode. OPEN_ALWAYS creates the file when it is missing.
  HANDLE h = CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    throw SettingsError("Cannot lock the settings file " + pathText(lockFile) + ": " +
                        systemReason(GetLastError()));
  // handle_ keeps the HANDLE as an integer, -1 marking none; the destructor closes it.
  handle_ = reinterpret_cast<std::intptr_t>(h);
  // Every holder locks the same one byte at offset 0, given by the zeroed OVERLAPPED.
  OVERLAPPED at{};
  if (!wait.stillWaiting) {
    LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at);
    return;
  }
  // Tried again and again, so that the holder's answer can end the wait.
  bool told = false;
  // Each failed try sleeps 100 ms, so stillWaiting is asked about ten times a second.
  while (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) &&
         GetLastError() == ERROR_LOCK_VIOLATION) {
    if (!wait.stillWaiting()) {
      CloseHandle(h);
      handle_ = -1;
      throw SettingsError("Cannot lock the settings file " + pathText(lockFile) +
                          ": the wait for the program that holds it was ended");
    }
    // waiting is told once, on the first failed try, and only after stillWaiting has let the wait
    // go on.
    if (!told && wait.waiting) wait.waiting(lockFile);
    told = true;
    Sleep(100);
  }
}

SettingsFileLock::~SettingsFileLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));  // closing releases the lock
}

}  // namespace halvecor::settingsfile

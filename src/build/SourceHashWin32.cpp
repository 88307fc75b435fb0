/*
 * Does the same hashing on Windows, and lowers the calling thread's priority. The source is opened
 * for sequential reads, and its stamp is its size and its last-write FILETIME, counted in
 * 100-nanosecond units. It is read in chunks that a DWORD can count until ReadFile returns zero
 * bytes, then stamped again. The second stamp and the byte count must match the first.
 */
#include <windows.h>

#include <algorithm>
#include <limits>

#include "build/FileErrors.h"
#include "build/LongPath.h"
#include "build/SourceHash.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

std::string lastReason() {
  return systemReason(GetLastError());
}

// The copier stamps its source the same way (FileCopierWin32.cpp).
bool stampOf(HANDLE file, FileStamp& stamp) {
  LARGE_INTEGER size{};
  FILETIME lastWrite{};
  if (!GetFileSizeEx(file, &size) || !GetFileTime(file, nullptr, nullptr, &lastWrite)) return false;
  stamp.size = size.QuadPart;
  // The two 32-bit halves are joined into one 64-bit count: high 1 and low 2 give 4294967298.
  stamp.lastWrite = static_cast<std::int64_t>((static_cast<std::uint64_t>(lastWrite.dwHighDateTime) << 32) |
                                              lastWrite.dwLowDateTime);
  return true;
}

}  // namespace

SourceHash hashSourceFile(const Path& file, char* buffer, std::size_t bufferSize, const std::atomic<bool>& stop) {
  SourceHash result;
  // Shared as the copy shares its source, which may still hold it open.
  WinHandle in(CreateFileW(longPathW(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A failed open and a failed stamp both land here, and GetLastError still holds the reason of
  // whichever call failed.
  if (!in.valid() || !stampOf(in.get(), result.stamp)) {
    result.error = cannotOpenText(file, lastReason());
    return result;
  }
  // ReadFile takes a DWORD count, so a buffer over 4 GiB is read at most 4294967295 bytes at a
  // time.
  const auto want = static_cast<DWORD>(std::min<std::size_t>(bufferSize, std::numeric_limits<DWORD>::max()));
  try {
    Sha256 hash;
    ByteCount read = 0;
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) {
        result.error = cannotReadText(file, "The check was stopped.");
        return result;
      }
      DWORD got = 0;
      if (!ReadFile(in.get(), buffer, want, &got, nullptr)) {
        result.error = cannotReadText(file, lastReason());
        return result;
      }
      // On this synchronous handle, a successful ReadFile that returns zero bytes marks the end of
      // the file.
      if (got == 0) break;
      hash.update(buffer, got);
      read += got;
    }
    FileStamp after;
    if (!stampOf(in.get(), after)) {
      result.error = cannotReadText(file, lastReason());
      return result;
    }
    if (read != result.stamp.size || !(after == result.stamp)) {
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
  // Only the current thread is lowered, one step below normal; the process's priority class stays
  // as it is.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace halvecor

/*
 * Copies one file's bytes on Windows into a partial file, then renames it over the destination.
 * The rename happens only after the bytes, the optional digest, the last-write time and the close
 * have all succeeded. The result is an empty string on success and otherwise the error text. A
 * PartialFile guard deletes the partial copy on every early return. With job.hash set, the bytes
 * pass through the hash pipe's buffers and are hashed while they are written.
 */
#include <windows.h>

#include <memory>

#include "build/CopyJob.h"
#include "build/HashPipe.h"
#include "build/LongPath.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// Removes the partial copy unless the copy was renamed into place. Its handle is closed first: a
// file open without sharing cannot be deleted.
class PartialFile {
 public:
  // The guard holds a reference to the handle, not a copy. Declared after that handle, it is
  // destroyed first, so it closes the handle and then deletes the file.
  PartialFile(std::wstring path, WinHandle& handle) : path_(std::move(path)), handle_(handle) {}
  ~PartialFile() {
    if (kept_) return;
    handle_.close();
    DeleteFileW(path_.c_str());
  }
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;
  void keep() { kept_ = true; }

 private:
  std::wstring path_;
  WinHandle& handle_;
  bool kept_ = false;
};

constexpr const char* kAbandoned = "The copy was abandoned.";

// This reads the thread's last error, so it is called straight after the failing call.
std::string lastReason() {
  return systemReason(GetLastError());
}

}  // namespace

std::string copyFileContents(const Path& source, const Path& destination, CopyJob& job) {
  const std::wstring sourceW = longPathW(source);
  WinHandle in(CreateFileW(sourceW.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) return cannotOpenText(source, lastReason());
  LARGE_INTEGER size{};
  FILETIME lastWrite{};
  if (!GetFileSizeEx(in.get(), &size) || !GetFileTime(in.get(), nullptr, nullptr, &lastWrite))
    return cannotOpenText(source, lastReason());
  job.opened(size.QuadPart);

  const std::wstring destinationW = longPathW(destination);
  const std::wstring partialW = longPathW(partialCopyPath(destination));
  DeleteFileW(partialW.c_str());  // left over from a copy that was cut off by a crash
  // CREATE_NEW with no sharing gives a fresh file that nobody else can open while it is written.
  WinHandle out(CreateFileW(partialW.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!out.valid()) return cannotCreateText(destination, lastReason());
  PartialFile guard(partialW, out);

  // With a digest wanted, the bytes go through the hash's buffers and are hashed while written.
  const auto own = job.hash ? nullptr : std::make_unique<char[]>(static_cast<std::size_t>(kCopyChunk));
  const DWORD chunk = job.hash ? static_cast<DWORD>(HashPipe::kBufferSize) : static_cast<DWORD>(kCopyChunk);
  ByteCount copied = 0;
  for (;;) {
    if (job.abandoned()) return kAbandoned;
    char* buffer = job.hash ? job.hash->buffer() : own.get();
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer, chunk, &got, nullptr)) return cannotReadText(source, lastReason());
    if (got == 0) break;
    // The buffer is submitted before it is written out. Both the hasher and WriteFile only read
    // it, and the pipe does not hand the slot out again until it has been hashed.
    if (job.hash) job.hash->submit(got);
    for (DWORD written = 0; written < got;) {
      DWORD n = 0;
      if (!WriteFile(out.get(), buffer + written, got - written, &n, nullptr))
        return cannotWriteText(destination, lastReason());
      // A write that reports success but wrote nothing is treated as a full disk, so the loop
      // cannot spin.
      if (n == 0) return cannotWriteText(destination, systemReason(ERROR_DISK_FULL));
      written += n;
    }
    copied += got;
    job.setBytesCopied(copied);
  }
  if (job.hash) {
    try {
      job.digest = job.hash->finish();
    } catch (const HashError& e) {
      return cannotReadText(source, e.what());
    }
  }
  if (!SetFileTime(out.get(), nullptr, nullptr, &lastWrite))
    return cannotWriteText(destination, lastReason());
  // The handle is closed before the rename, so errors of the final writes surface while the
  // destination is still untouched.
  if (const DWORD error = out.close(); error != 0) return cannotWriteText(destination, systemReason(error));
  // Abandonment is checked once more, so an abandoned copy never replaces the destination.
  if (job.abandoned()) return kAbandoned;
  if (!MoveFileExW(partialW.c_str(), destinationW.c_str(), MOVEFILE_REPLACE_EXISTING))
    return cannotCreateText(destination, lastReason());
  guard.keep();
  return {};
}

}  // namespace halvecor

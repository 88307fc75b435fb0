#include <windows.h>

#include <memory>
#include <string>

#include "discs/CopyHash.h"
#include "discs/CopyJob.h"
#include "util/LongPath.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// Removes the file a copy created unless the copy was kept. Its handle is closed first: a file open
// without sharing cannot be deleted.
class PartialFile {
 public:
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

using Kind = CopyFailure::Kind;

// The last call on path failed, as GetLastError() tells.
CopyFailure lastFailure(Kind kind, const Path& path) {
  return CopyFailure::of(kind, path, GetLastError());
}

}  // namespace

std::string processIdText() {
  return std::to_string(GetCurrentProcessId());
}

CopyFailure copyFileContents(const Path& source, const Path& destination, CopyJob& job) {
  const std::wstring sourceW = longPathW(source);
  WinHandle in(CreateFileW(sourceW.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in.valid()) return lastFailure(Kind::Open, source);
  // Stamped as ReadOnlyFile::stamp stamps a file, so the digests can tell a hash of the same file.
  unsigned long stampError = 0;
  const auto stamp = openFileStamp(reinterpret_cast<std::intptr_t>(in.get()), &stampError);
  if (!stamp) return CopyFailure::of(Kind::Open, source, stampError);
  job.sourceStamp = *stamp;
  LARGE_INTEGER size{};
  size.QuadPart = stamp->size;
  FILETIME lastWrite{};
  lastWrite.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(stamp->lastWrite));
  lastWrite.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(stamp->lastWrite) >> 32);
  job.opened(size.QuadPart);
  if (job.announcedSize >= 0 && size.QuadPart != job.announcedSize) return CopyFailure::changed(source);

  Path written;
  NativeFile created = 0;
  if (const SystemError error = createCopyFile(destination, job, written, created))
    return CopyFailure::of(Kind::Create, destination, error);
  WinHandle out(reinterpret_cast<HANDLE>(created));
  PartialFile guard(longPathW(written), out);

  // With a digest wanted, the bytes go through the hash's buffers and are hashed while written.
  const auto own = job.hash ? nullptr : std::make_unique<char[]>(static_cast<std::size_t>(kCopyChunk));
  const DWORD chunk = job.hash ? static_cast<DWORD>(CopyHash::kBufferSize) : static_cast<DWORD>(kCopyChunk);
  ByteCount copied = 0;
  for (;;) {
    if (job.abandoned()) return CopyFailure::abandoned();
    char* buffer = job.hash ? job.hash->buffer() : own.get();
    DWORD got = 0;
    if (!ReadFile(in.get(), buffer, chunk, &got, nullptr)) return lastFailure(Kind::Read, source);
    if (got == 0) break;
    if (job.hash) job.hash->submit(got);
    for (DWORD put = 0; put < got;) {
      DWORD n = 0;
      if (!WriteFile(out.get(), buffer + put, got - put, &n, nullptr))
        return lastFailure(Kind::Write, destination);
      if (n == 0) return CopyFailure::of(Kind::Write, destination, ERROR_DISK_FULL);
      put += n;
    }
    copied += got;
    job.setBytesCopied(copied);
  }
  // What was read is the file as it was opened only if nothing moved its size or its times meanwhile:
  // a file rewritten in place with its size and last-write time put back has another change time.
  const auto after = openFileStamp(reinterpret_cast<std::intptr_t>(in.get()), &stampError);
  if (!after) return CopyFailure::of(Kind::Read, source, stampError);
  if (copied != size.QuadPart || !(*after == job.sourceStamp)) return CopyFailure::changed(source);
  if (auto failure = finishDigest(job, source)) return failure;
  if (!SetFileTime(out.get(), nullptr, nullptr, &lastWrite)) return lastFailure(Kind::Write, destination);
  // On the disk, bytes and time, before it is closed and takes its name (discs/DiscWriter.h).
  if (job.flushEachCopy)
    if (const DWORD error = job.files->flushFile(reinterpret_cast<NativeFile>(out.get()), written))
      return CopyFailure::of(Kind::Write, destination, error);
  if (const DWORD error = out.close(); error != 0) return CopyFailure::of(Kind::Write, destination, error);
  if (auto failure = giveCopyItsName(written, destination, job)) return failure;
  guard.keep();
  return {};
}

}  // namespace halvecor

/*
 * Opens, reads and stamps a file with the Win32 API. The constructor opens with every sharing mode
 * and sorts reparse points. One that names another place closes as State::Link; one that holds
 * data is opened again as the file. Folders are refused, and size_ comes from the handle. read()
 * and stamp() use the handle kept in Impl. openFileStamp() reads the size and the times of any
 * handle, keeping Windows' own time units.
 */
#include <windows.h>

#include <algorithm>
#include <limits>

#include "fileio/ReadOnlyFile.h"
#include "util/LongPath.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// Every sharing mode: the check must not stand in the way of anyone else using the disc.
HANDLE openForReading(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN | flags, nullptr);
}

}  // namespace

struct ReadOnlyFile::Impl {
  explicit Impl(HANDLE h) : handle(h) {}
  WinHandle handle;
};

// Opened as a reparse point itself, so a symbolic link or a junction is seen and never followed; a
// reparse point that only stores the file's data elsewhere (deduplication, cloud files) is opened
// again as the file it is.
ReadOnlyFile::ReadOnlyFile(const Path& path, Links links)
    : impl_(std::make_unique<Impl>(
          openForReading(longPathW(path), links == Links::Refuse ? FILE_FLAG_OPEN_REPARSE_POINT : 0))) {
  const auto failed = [&](DWORD error) {
    // A missing file or a missing path both count as Missing; links are never found here, as they
    // are caught from the tag below.
    state_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? State::Missing : State::Failed;
    reason_ = systemReason(error);
  };
  if (!impl_->handle.valid()) {
    failed(GetLastError());
    return;
  }
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(impl_->handle.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
    failed(GetLastError());
    return;
  }
  if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Name surrogates are the reparse points that name another place, such as symbolic links and
    // junctions. The handle is closed and reason_ stays empty.
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) {
      impl_->handle.close();
      state_ = State::Link;
      return;
    }
    // Opening again without FILE_FLAG_OPEN_REPARSE_POINT lets the system show the file's own data.
    impl_->handle.reset(openForReading(longPathW(path), 0));
    if (!impl_->handle.valid()) {
      failed(GetLastError());
      return;
    }
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(impl_->handle.get(), &info)) {
    failed(GetLastError());
    return;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    // A folder is refused, with the access-denied text as its reason.
    failed(ERROR_ACCESS_DENIED);
    return;
  }
  // The two 32-bit halves are joined: high 1 and low 0 give 4,294,967,296 bytes.
  size_ = (static_cast<ByteCount>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  state_ = State::Open;
}

ReadOnlyFile::~ReadOnlyFile() = default;

std::ptrdiff_t ReadOnlyFile::read(void* buffer, std::size_t bytes) {
  DWORD got = 0;
  // ReadFile takes a DWORD count, so a larger request is cut to 4,294,967,295 bytes and the caller
  // sees a short read.
  const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes, std::numeric_limits<DWORD>::max()));
  if (!ReadFile(impl_->handle.get(), buffer, want, &got, nullptr)) {
    reason_ = systemReason(GetLastError());
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

std::optional<FileStamp> ReadOnlyFile::stamp() {
  unsigned long error = 0;
  auto stamp = openFileStamp(reinterpret_cast<std::intptr_t>(impl_->handle.get()), &error);
  if (!stamp) reason_ = systemReason(error);
  return stamp;
}

std::optional<FileStamp> openFileStamp(std::intptr_t file, unsigned long* error) {
  const auto handle = reinterpret_cast<HANDLE>(file);
  LARGE_INTEGER size{};
  FILE_BASIC_INFO times{};
  if (!GetFileSizeEx(handle, &size) || !GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) {
    if (error) *error = GetLastError();
    return std::nullopt;
  }
  return FileStamp{size.QuadPart, times.LastWriteTime.QuadPart, times.ChangeTime.QuadPart};
}

}  // namespace halvecor

/*
 * Opens a file for reading on Windows with every sharing mode and records its state: Open with its
 * size, Missing, or Failed with the system's reason. read then returns the bytes got, 0 at the
 * end, or -1 after storing a new reason.
 */
#include <windows.h>

#include <algorithm>
#include <limits>

#include "build/LongPath.h"
#include "build/ReadOnlyFile.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

namespace halvecor {

struct ReadOnlyFile::Impl {
  explicit Impl(HANDLE h) : handle(h) {}
  WinHandle handle;
};

// Every sharing mode: the check must not stand in the way of anyone else using the disc.
ReadOnlyFile::ReadOnlyFile(const Path& path)
    : impl_(std::make_unique<Impl>(CreateFileW(longPathW(path).c_str(), GENERIC_READ,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr))) {
  const auto failed = [&](DWORD error) {
    // Only file-not-found and path-not-found count as Missing. Any other error, including a folder
    // opened as a file, is Failed.
    state_ = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? State::Missing : State::Failed;
    reason_ = systemReason(error);
  };
  if (!impl_->handle.valid()) {
    failed(GetLastError());
    return;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(impl_->handle.get(), &info)) {
    failed(GetLastError());
    return;
  }
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    failed(ERROR_ACCESS_DENIED);
    return;
  }
  // For example, a high part of 1 and a low part of 0 give 4294967296 bytes.
  size_ = (static_cast<ByteCount>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  state_ = State::Open;
}

ReadOnlyFile::~ReadOnlyFile() = default;

std::ptrdiff_t ReadOnlyFile::read(void* buffer, std::size_t bytes) {
  DWORD got = 0;
  // A request larger than a DWORD can hold is cut to its maximum, so the caller may get fewer
  // bytes than asked.
  const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes, std::numeric_limits<DWORD>::max()));
  if (!ReadFile(impl_->handle.get(), buffer, want, &got, nullptr)) {
    reason_ = systemReason(GetLastError());
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

}  // namespace halvecor

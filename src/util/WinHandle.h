#pragma once

// Windows only: included by *Win32.cpp files.
#include <windows.h>

namespace halvecor {

// Owns a kernel handle and closes it once; closing again is harmless.
class WinHandle {
 public:
  explicit WinHandle(HANDLE h) : h_(h) {}
  ~WinHandle() { close(); }
  WinHandle(const WinHandle&) = delete;
  WinHandle& operator=(const WinHandle&) = delete;

  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  // Closes the handle held and takes h.
  void reset(HANDLE h) {
    close();
    h_ = h;
  }
  // 0, or the error of a failed close.
  DWORD close() {
    if (!valid()) return 0;
    const BOOL ok = CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
    return ok ? 0 : GetLastError();
  }

 private:
  HANDLE h_;
};

}  // namespace halvecor

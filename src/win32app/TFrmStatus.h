#pragma once

#include <windows.h>

namespace halvecor::win32app {

// The second window made at start: "Progress", never shown and never used, kept so the program's
// window set stays what operators and their scripts know.
class TFrmStatus {
 public:
  TFrmStatus();
  ~TFrmStatus();
  TFrmStatus(const TFrmStatus&) = delete;
  TFrmStatus& operator=(const TFrmStatus&) = delete;

  HWND handle() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

}  // namespace halvecor::win32app

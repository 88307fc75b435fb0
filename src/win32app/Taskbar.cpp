/*
 * Drives the program's taskbar button through the shell's ITaskbarList3, which is created at the
 * first use and released on destruction. setState turns each TaskbarState into its TBPF flag, and
 * setProgress reports the percent out of 100.
 */
#include "win32app/Taskbar.h"

namespace halvecor::win32app {

namespace {

TBPFLAG flag(TaskbarState state) {
  switch (state) {
    case TaskbarState::Normal:
      return TBPF_NORMAL;
    case TaskbarState::Paused:
      return TBPF_PAUSED;
    case TaskbarState::Error:
      return TBPF_ERROR;
    case TaskbarState::NoProgress:
      // NoProgress, and any value outside the enum, fall through to TBPF_NOPROGRESS.
      break;
  }
  return TBPF_NOPROGRESS;
}

}  // namespace

SystemTaskbar::~SystemTaskbar() {
  if (list_) list_->Release();
}

ITaskbarList3* SystemTaskbar::list() {
  if (tried_) return list_;
  // Set before the attempt, so a failed CoCreateInstance or HrInit is never retried: every later
  // call returns null and the setters do nothing.
  tried_ = true;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(&list_)))) {
    list_ = nullptr;
  } else if (FAILED(list_->HrInit())) {
    list_->Release();
    list_ = nullptr;
  }
  return list_;
}

void SystemTaskbar::setState(HWND window, TaskbarState state) {
  if (ITaskbarList3* taskbar = list()) taskbar->SetProgressState(window, flag(state));
}

void SystemTaskbar::setProgress(HWND window, int percent) {
  if (ITaskbarList3* taskbar = list())
    taskbar->SetProgressValue(window, static_cast<ULONGLONG>(percent), ULONGLONG{100});
}

}  // namespace halvecor::win32app

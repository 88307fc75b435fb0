#pragma once

#include <windows.h>

#include <shobjidl.h>

namespace halvecor::win32app {

// What the program's button on the taskbar shows of a long operation.
enum class TaskbarState {
  NoProgress,  // idle
  Normal,      // discs being made: the current disc's total progress
  Paused,      // a box waits for the operator
  Error,       // the run failed or stopped out of space
};

// The program's taskbar button; tests record the calls.
class Taskbar {
 public:
  virtual ~Taskbar() = default;
  virtual void setState(HWND window, TaskbarState state) = 0;
  // percent is 0 to 100.
  virtual void setProgress(HWND window, int percent) = 0;
};

// The shell's taskbar (ITaskbarList3). Where there is none, or before the window's button exists,
// the calls do nothing.
class SystemTaskbar final : public Taskbar {
 public:
  SystemTaskbar() = default;
  ~SystemTaskbar() override;
  SystemTaskbar(const SystemTaskbar&) = delete;
  SystemTaskbar& operator=(const SystemTaskbar&) = delete;

  void setState(HWND window, TaskbarState state) override;
  void setProgress(HWND window, int percent) override;

 private:
  ITaskbarList3* list();  // made at the first call, on the thread that initialised COM
  ITaskbarList3* list_ = nullptr;
  bool tried_ = false;
};

}  // namespace halvecor::win32app

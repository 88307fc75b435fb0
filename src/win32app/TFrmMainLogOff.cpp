// The window and the shell: log-off, shut-down and restart, and the program's button on the taskbar.
#include <windows.h>

#include "win32app/TFrmMain.h"

namespace halvecor::win32app {

namespace {

constexpr const wchar_t* kShutdownReason = L"Discs are being made.";

}  // namespace

// Windows is about to log the user off or shut down: the settings are saved as closing saves them. A
// run asks Windows to wait (it shows the reason registered for it); the operator may still go on. A
// disc check, which writes nothing, lets it go on.
LRESULT TFrmMain::onQueryEndSession() {
  guarded([this] { model_->FormCloseQuery(); });
  return makingDiscs() ? FALSE : TRUE;
}

// The log-off or shut-down goes on, and the program ends once this returns. Saved once more
// (something may have changed since the question); a run is cancelled as Cancel cancels it, so a disc
// cut short keeps its "being made" mark and "First Day" stays at the day after the last whole disc.
void TFrmMain::onEndSession(bool ending) {
  if (!ending) return;
  guarded([this] { model_->FormCloseQuery(); });
  if (model_->Run.RunActive) guarded([this] { model_->BtnCancelClick(); });
}

bool TFrmMain::makingDiscs() const {
  return model_->Run.RunActive && !model_->Run.Verifying;
}

void TFrmMain::updateShutdownBlock() {
  const bool block = hwnd_ && busy_ && makingDiscs();
  if (block == shutdownBlocked_) return;
  shutdownBlocked_ = block;
  if (block)
    ShutdownBlockReasonCreate(hwnd_, kShutdownReason);
  else
    ShutdownBlockReasonDestroy(hwnd_);
}

void TFrmMain::showTaskbar(TaskbarState state) {
  if (state == taskbarState_) return;
  taskbarState_ = state;
  env_.taskbar.setState(hwnd_, state);
  if (state == TaskbarState::Normal) showTaskbarProgress(true);
}

// The total bar's percentage, while the button shows a run.
void TFrmMain::showTaskbarProgress(bool always) {
  if (taskbarState_ != TaskbarState::Normal && taskbarState_ != TaskbarState::Paused) return;
  if (!always && taskbarPercent_ == totalPercent_) return;
  taskbarPercent_ = totalPercent_;
  env_.taskbar.setProgress(hwnd_, totalPercent_);
}

// The error of a run stays on the button until the operator's next command.
void TFrmMain::clearTaskbarError() {
  if (taskbarState_ == TaskbarState::Error) showTaskbar(TaskbarState::NoProgress);
}

// The button is new (the window was shown, or the shell restarted): it is told what it shows.
void TFrmMain::onTaskbarButtonCreated() {
  env_.taskbar.setState(hwnd_, taskbarState_);
  showTaskbarProgress(true);
}

}  // namespace halvecor::win32app

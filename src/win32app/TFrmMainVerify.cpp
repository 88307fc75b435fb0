// Verify Disc: the folder picker, then the model's check of the discs in the folder chosen.
#include <windows.h>

#include "win32app/Dialogs.h"
#include "win32app/TFrmMain.h"

namespace halvecor::win32app {

// The picker opens on the folder last checked, at first on the target. The taskbar button follows
// the check as it follows a run, and shows an error when a disc is not whole, until the next command.
void TFrmMain::BtnVerifyClick() {
  if (model_->Run.RunActive) return;
  const auto chosen = browse(BrowseFor::Verify);
  VerifyEnd end = VerifyEnd::NotStarted;
  const bool failed =
      !guarded([&] { end = model_->BtnVerifyClick(chosen); }, [this] { showTaskbar(TaskbarState::Error); });
  if (!failed) showTaskbar(end == VerifyEnd::NotWhole ? TaskbarState::Error : TaskbarState::NoProgress);
  // The check has unwound: Start, Preview and Verify Disc may be used again once the window is idle.
  applyEnabledStates();
  if (closeAfterRun_) DestroyWindow(hwnd_);
}

}  // namespace halvecor::win32app

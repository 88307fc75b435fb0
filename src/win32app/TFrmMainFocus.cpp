// Where the keyboard focus goes when the window comes back: after another program had the activation,
// and after a box or the folder picker. A window that is not a dialog gets none of this from the
// system: activated again, it would take the focus itself, and an edit that was left that way would
// never run its exit check.
#include <windows.h>

#include "win32app/TFrmMain.h"
#include "win32app/WindowText.h"

namespace halvecor::win32app {

LRESULT TFrmMain::onActivate(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    rememberFocus();
    return 0;
  }
  // Activated while minimized: the focus is given back when the window is restored (WM_SETFOCUS).
  if (HIWORD(wParam)) return DefWindowProcW(hwnd_, WM_ACTIVATE, wParam, lParam);
  restoreFocus();
  return 0;
}

void TFrmMain::rememberFocus() {
  HWND focus = GetFocus();
  if (focus && IsChild(hwnd_, focus)) focusToRestore_ = focus;
}

// To the control remembered, or, when there is none or it cannot take the focus now (the busy state
// disabled it), to the first one that can. Only while this window is the active one: it never takes
// the activation from another program.
void TFrmMain::restoreFocus() {
  if (!hwnd_ || GetActiveWindow() != hwnd_ || IsIconic(hwnd_)) return;
  HWND target = focusToRestore_;
  if (!target || !IsChild(hwnd_, target) || !IsWindowEnabled(target) || !IsWindowVisible(target))
    target = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
  if (target && GetFocus() != target) SetFocus(target);
}

// A question holds the start of a run; any box in the middle of a run holds the run. An error on the
// button stays.
TFrmMain::BoxScope::BoxScope(TFrmMain& window, bool question)
    : window_(window), before_(window.taskbarState_) {
  window_.rememberFocus();
  if (before_ == TaskbarState::Normal || (question && before_ == TaskbarState::NoProgress))
    window_.showTaskbar(TaskbarState::Paused);
}

// The focus goes back once the box has gone, from the queue: the box may have come up while the focus
// was moving (an edit's exit check), which must end first.
TFrmMain::BoxScope::~BoxScope() {
  if (window_.taskbarState_ == TaskbarState::Paused) window_.showTaskbar(before_);
  if (window_.hwnd_) PostMessageW(window_.hwnd_, WM_RESTOREFOCUS, 0, 0);
}

std::optional<FolderEditTexts> TFrmMain::folderEdits() const {
  return FolderEditTexts{windowText(item(ControlId::EdtSource)), windowText(item(ControlId::EdtTarget))};
}

void TFrmMain::refocusFolderEdit(FolderEdit edit) {
  const ControlId id = edit == FolderEdit::Source ? ControlId::EdtSource : ControlId::EdtTarget;
  PostMessageW(hwnd_, WM_REFOCUS, static_cast<WPARAM>(id), 0);
}

}  // namespace halvecor::win32app

// The window's events: each is forwarded to the model, with the value the control now holds.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "util/Formats.h"
#include "util/WinText.h"
#include "win32app/Dialogs.h"
#include "win32app/TFrmMain.h"
#include "win32app/WindowText.h"

namespace halvecor::win32app {

namespace {

// The buttons and menu items that are commands of the operator (not Enter, Esc or a check box).
bool isCommand(ControlId id) {
  switch (id) {
    case ControlId::BtnStart:
    case ControlId::BtnCancel:
    case ControlId::BtnExit:
    case ControlId::BtnMakeInf:
    case ControlId::BtnPreview:
    case ControlId::BtnVerify:
    case ControlId::BtnSource:
    case ControlId::BtnTarget:
    case ControlId::DvdDefault:
    case ControlId::BluRayDefault:
    case ControlId::SetDefaultDVD:
    case ControlId::ResetTodefaultDVD:
    case ControlId::SetDefaultBluRay:
    case ControlId::ResetToDefaultBluRay:
      return true;
    default:
      return false;
  }
}

}  // namespace

void TFrmMain::onCommand(ControlId id, WORD code, HWND) {
  MainModel& m = *model_;
  if (code == BN_CLICKED && isCommand(id)) clearTaskbarError();
  switch (id) {
    case ControlId::BtnStart:
      if (code == BN_CLICKED) BtnStartClick();
      return;
    case ControlId::BtnCancel:
      if (code == BN_CLICKED) guarded([&] { m.BtnCancelClick(); });
      return;
    case ControlId::BtnExit:
      if (code == BN_CLICKED) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
      return;
    case ControlId::BtnMakeInf:
      if (code == BN_CLICKED) guarded([&] { m.BtnMakeInfClick(); });
      return;
    case ControlId::BtnPreview:
      if (code == BN_CLICKED) guarded([&] { m.BtnPreviewClick(); });
      return;
    case ControlId::BtnVerify:
      if (code == BN_CLICKED) BtnVerifyClick();
      return;
    case ControlId::BtnSource:
      if (code == BN_CLICKED) BtnSourceClick();
      return;
    case ControlId::BtnTarget:
      if (code == BN_CLICKED) BtnTargetClick();
      return;
    case ControlId::DvdDefault:
      if (code == BN_CLICKED) guarded([&] { m.DvdDefaultClick(); });
      return;
    case ControlId::BluRayDefault:
      if (code == BN_CLICKED) guarded([&] { m.BluRayDefaultClick(); });
      return;
    case ControlId::CbxDelete:
      if (code != BN_CLICKED || syncing_) return;
      m.params.DeletePrior = isChecked(item(id));
      guarded([&] { m.CbxDeleteClick(); });
      return;
    case ControlId::CbxMonthBreak:
      if (code == BN_CLICKED && !syncing_) m.params.BreakAtEndOfMonth = isChecked(item(id));
      return;
    case ControlId::CbxMakeInfFiles:
      if (code == BN_CLICKED && !syncing_) m.params.MakeInfFiles = isChecked(item(id));
      return;
    case ControlId::CbxMakeChecksumFiles:
      if (code == BN_CLICKED && !syncing_) m.params.MakeChecksumFiles = isChecked(item(id));
      return;
    case ControlId::CbxLimitDays:
      if (code == BN_CLICKED && !syncing_) m.params.LimitDays = isChecked(item(id));
      return;
    case ControlId::SEdtNumber:
      if (code == EN_CHANGE) SEdtNumberChange();
      return;
    case ControlId::SedMaxDays:
      if (code == EN_CHANGE) SedMaxDaysChange();
      return;
    case ControlId::EdtMaxGB:
      if (code == EN_CHANGE) EdtMaxGBChange();
      return;
    case ControlId::CbxFileType:
      if (code == CBN_SELCHANGE) CbxFileTypeChange();
      return;
    case ControlId::SetDefaultDVD:
      guarded([&] { m.SetDefaultDVDClick(); });
      return;
    case ControlId::ResetTodefaultDVD:
      guarded([&] { m.ResetTodefaultDVDClick(); });
      return;
    case ControlId::SetDefaultBluRay:
      guarded([&] { m.SetDefaultBluRayClick(); });
      return;
    case ControlId::ResetToDefaultBluRay:
      guarded([&] { m.ResetToDefaultBluRayClick(); });
      return;
    default:
      return;  // Enter and Esc (IDOK, IDCANCEL), the menus' Cancel items, the labels
  }
}

LRESULT TFrmMain::onNotify(const NMHDR& header) {
  const auto id = static_cast<ControlId>(header.idFrom);
  if (id == ControlId::MonthCalendar && header.code == DTN_DATETIMECHANGE) {
    MonthCalendarChange();
  } else if (id == ControlId::MonthCalendar && header.code == DTN_CLOSEUP) {
    MonthCalendarCloseUp();
  } else if (id == ControlId::EdtMaxGBArrows && header.code == UDN_DELTAPOS) {
    EdtMaxGBStep(reinterpret_cast<const NMUPDOWN&>(header).iDelta);
    return TRUE;  // the arrows' own position stays; the text carries the value
  }
  return 0;
}

// A right click on (or the menu key at) a default button opens its pop-up menu; not while busy, when
// the button is disabled.
void TFrmMain::onContextMenu(HWND from, LPARAM at) {
  HMENU menu = from == item(ControlId::DvdDefault)      ? pmuDvdDefault_.get()
               : from == item(ControlId::BluRayDefault) ? pmuBluRayDefault_.get()
                                                        : nullptr;
  if (!menu || !IsWindowEnabled(from)) return;
  POINT point{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  if (at == -1) {
    RECT r{};
    GetWindowRect(from, &r);
    point = {r.left, r.bottom};
  }
  const auto chosen = static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                      point.x, point.y, 0, hwnd_, nullptr));
  if (chosen) onCommand(static_cast<ControlId>(chosen), 0, nullptr);
}

// Closing in the middle of a run cancels it: the file being copied is finished, nothing after it
// starts, and the window goes once the run has unwound.
void TFrmMain::onClose() {
  guarded([this] { model_->FormCloseQuery(); });
  if (model_->Run.RunActive) {
    guarded([this] { model_->BtnCancelClick(); });
    closeAfterRun_ = true;
    ShowWindow(hwnd_, SW_HIDE);
    return;
  }
  DestroyWindow(hwnd_);
}

LRESULT TFrmMain::onCtlColor(HDC dc, HWND control, LRESULT normal) {
  if (control != item(ControlId::EdtMB)) return normal;
  SetBkColor(dc, GetSysColor(COLOR_3DLIGHT));
  return reinterpret_cast<LRESULT>(readOnlyBrush_);
}

// Leaving an edit for another control of this window is its "exit"; losing the focus to another
// window (a message box, the folder picker, another program) is not. The spin edits hold what was
// typed within their range when they lose the focus.
bool TFrmMain::onControlKillFocus(HWND control, HWND newFocus) {
  if (control == item(ControlId::SEdtNumber)) {
    const std::string typed = windowText(control);
    const std::string held = std::to_string(MainModel::heldImagesToMake(typed));
    if (typed != held) setText(ControlId::SEdtNumber, held);
    return true;
  }
  if (control == item(ControlId::EdtMaxGB)) {
    EdtMaxGBExit();
    return true;
  }
  const bool inside = newFocus && (newFocus == hwnd_ || IsChild(hwnd_, newFocus));
  if (!inside) return false;
  if (control == item(ControlId::EdtSource)) EdtSourceExit();
  if (control == item(ControlId::EdtTarget)) EdtTargetExit();
  return true;
}

void TFrmMain::WMStartup() {
  guarded([this] { model_->WMStartup(env_.args); });
  startupRan_ = true;
  showParameters();
}

void TFrmMain::EdtSourceExit() {
  std::optional<bool> accepted;  // none: an error the standard box has shown
  guarded([&] { accepted = model_->EdtSourceExit(windowText(item(ControlId::EdtSource))); });
  if (accepted == false) refocusFolderEdit(FolderEdit::Source);
  if (accepted != true) return;
  // The edit shows the folder as it was taken ("C:\x " is "C:\x"), also when the member held it already.
  shownSource_.reset();
  showParameters();
}

void TFrmMain::EdtTargetExit() {
  std::optional<bool> accepted;  // none: an error the standard box has shown
  guarded([&] { accepted = model_->EdtTargetExit(windowText(item(ControlId::EdtTarget))); });
  if (accepted == false) refocusFolderEdit(FolderEdit::Target);
  if (accepted != true) return;
  shownTarget_.reset();
  showParameters();
}

void TFrmMain::refocus(ControlId edit) {
  SetFocus(item(edit));
  SendMessageW(item(edit), EM_SETSEL, 0, -1);
}

std::optional<Path> TFrmMain::browse(BrowseFor button) {
  const BrowseRequest request = browsing_.request(button, model_->params.TargetPath);
  std::optional<Path> answer;
  {
    const BoxScope picker(*this);
    answer = env_.dialogs.browseFolder(hwnd_, request.title, request.label, request.start);
  }
  return browsing_.take(button, answer);
}

void TFrmMain::BtnSourceClick() {
  const auto chosen = browse(BrowseFor::Source);
  if (chosen) shownSource_.reset();  // the edit shows the browsed folder, even one the member already holds
  guarded([&] { model_->BtnSourceClick(chosen); });
}

void TFrmMain::BtnTargetClick() {
  const auto chosen = browse(BrowseFor::Target);
  if (chosen) shownTarget_.reset();
  guarded([&] { model_->BtnTargetClick(chosen); });
}

// The spin edits read as their text: an empty text, or one that is not a number, reads as the minimum.
void TFrmMain::SEdtNumberChange() {
  if (syncing_) return;
  model_->params.ImagesToMake = MainModel::typedImagesToMake(windowText(item(ControlId::SEdtNumber)));
  guarded([this] { model_->SEdtNumberChange(); });
}

void TFrmMain::SedMaxDaysChange() {
  if (syncing_) return;
  model_->params.MaxDaysPerImage = readInteger(item(ControlId::SedMaxDays), kMinImages);
  guarded([this] { model_->SEdtNumberChange(); });
}

void TFrmMain::EdtMaxGBChange() {
  if (syncing_) return;
  model_->params.GbPerImage = model_->typedGbPerImage(windowText(item(ControlId::EdtMaxGB)));
  guarded([this] { model_->EdtMaxGBChange(); });
}

// Typed text outside the range is held at the nearest bound once the operator leaves the box.
void TFrmMain::EdtMaxGBExit() {
  const std::string typed = windowText(item(ControlId::EdtMaxGB));
  const std::string held = format::general(model_->heldGbPerImage(typed), env_.locale);
  if (typed != held) setText(ControlId::EdtMaxGB, held);
}

void TFrmMain::EdtMaxGBStep(int steps) {
  const double now = model_->typedGbPerImage(windowText(item(ControlId::EdtMaxGB)));
  const double next = std::clamp(std::round(now * 10 + steps) / 10, kMinGbPerImage, kMaxGbPerImage);
  setText(ControlId::EdtMaxGB, format::general(next, env_.locale));
}

void TFrmMain::MonthCalendarChange() {
  if (syncing_) return;
  if (const auto day = pickerDay(item(ControlId::MonthCalendar))) model_->params.MonthCalendar = *day;
}

// The drop-down calendar has closed: that is the moment the first day is taken and saved.
void TFrmMain::MonthCalendarCloseUp() {
  HWND picker = item(ControlId::MonthCalendar);
  const auto day = pickerDay(picker);
  if (!IsWindowEnabled(picker) || !day) return;
  model_->params.MonthCalendar = *day;
  guarded([&] { model_->MonthCalendarCloseUp(*day); });
}

void TFrmMain::CbxFileTypeChange() {
  if (syncing_) return;
  const auto types = findFormControl(ControlId::CbxFileType)->items;
  const auto index = SendMessageW(item(ControlId::CbxFileType), CB_GETCURSEL, 0, 0);
  const auto at = static_cast<std::size_t>(index);
  const ListItem& chosen = index > 0 && at < types.size() ? types[at] : types[0];
  guarded([&] { model_->CbxFileTypeChange(std::string(chosen.value)); });
}

void TFrmMain::BtnStartClick() {
  if (model_->Run.RunActive) return;
  // A count or capacity still being typed is held within its range before the run reads it.
  onControlKillFocus(item(ControlId::SEdtNumber), nullptr);
  onControlKillFocus(item(ControlId::EdtMaxGB), nullptr);
  RunEnd end = RunEnd::NotStarted;
  const bool failed =
      !guarded([&] { end = model_->BtnStartClick(); }, [this] { showTaskbar(TaskbarState::Error); });
  const bool stopped = end == RunEnd::OutOfSpace || end == RunEnd::Aborted;
  if (!failed) showTaskbar(stopped ? TaskbarState::Error : TaskbarState::NoProgress);
  // The command has unwound: Start may be used again once the window is idle.
  applyEnabledStates();
  updateShutdownBlock();
  if (closeAfterRun_) DestroyWindow(hwnd_);
}

// The edits' exits, the browse buttons that do not take the focus, and the progress bars' percentage.
LRESULT CALLBACK TFrmMain::controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self) {
  auto& window = *reinterpret_cast<TFrmMain*>(self);
  const auto which = static_cast<ControlId>(id);
  const bool browse = which == ControlId::BtnSource || which == ControlId::BtnTarget;
  const bool bar = which == ControlId::ProgressBarFile || which == ControlId::ProgressBarTotal;
  switch (message) {
    case WM_KILLFOCUS: {
      const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
      window.onControlKillFocus(hwnd, reinterpret_cast<HWND>(wParam));
      return result;
    }
    case WM_CHAR:
      if (which == ControlId::EdtMaxGB && !window.acceptsCapacityKey(static_cast<wchar_t>(wParam))) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!browse) break;
      SetCapture(hwnd);
      SendMessageW(hwnd, BM_SETSTATE, TRUE, 0);
      return 0;
    case WM_LBUTTONUP:
      if (!browse || GetCapture() != hwnd) break;
      {
        ReleaseCapture();
        SendMessageW(hwnd, BM_SETSTATE, FALSE, 0);
        RECT r{};
        GetClientRect(hwnd, &r);
        const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (PtInRect(&r, p))
          SendMessageW(window.hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
      }
      return 0;
    case BM_CLICK:
      if (!browse) break;
      if (IsWindowEnabled(hwnd))
        SendMessageW(window.hwnd_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hwnd));
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      if (!bar) break;
      {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        window.paintProgressText(hwnd, message == WM_PRINTCLIENT ? reinterpret_cast<HDC>(wParam) : nullptr);
        return result;
      }
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The capacity's input mask: one to three digits, then optionally the decimal separator and one digit.
bool TFrmMain::acceptsCapacityKey(wchar_t key) const {
  if (key < L' ') return true;  // Backspace and the editing keys
  HWND edit = item(ControlId::EdtMaxGB);
  DWORD from = 0, to = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  std::wstring text = win::toWide(windowText(edit));
  text.replace(from, to - from, 1, key);
  return capacityMaskAccepts(win::toUtf8(text), env_.locale);
}

}  // namespace halvecor::win32app

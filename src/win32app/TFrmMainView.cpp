// How the window renders the model: texts, bars, the busy and idle states, the boxes and the pump.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "util/Formats.h"
#include "util/WinText.h"
#include "win32app/Dialogs.h"
#include "win32app/TFrmMain.h"
#include "win32app/WindowText.h"

namespace halvecor::win32app {

std::string TFrmMain::statusBarText() const {
  HWND bar = item(ControlId::StatusBar);
  const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 0, 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return win::toUtf8(text);
}

void TFrmMain::setText(ControlId id, std::string_view text) {
  SetWindowTextW(item(id), win::toWide(text).c_str());
}

void TFrmMain::setStatusLine(std::string_view text) {
  setText(ControlId::LblStatus, text);
}
void TFrmMain::setStatusBar(std::string_view text) {
  SendMessageW(item(ControlId::StatusBar), SB_SETTEXTW, 0,
               reinterpret_cast<LPARAM>(win::toWide(text).c_str()));
}
void TFrmMain::setSizeSummary(std::string_view text) {
  setText(ControlId::EdtMB, text);
}
void TFrmMain::setDateRange(std::string_view text) {
  setText(ControlId::LblStartingDate, text);
}
void TFrmMain::setImageSpace(std::string_view text) {
  setText(ControlId::LblImageSpace, text);
}

namespace {
int barPosition(double percent) {
  return static_cast<int>(std::lround(std::isfinite(percent) ? std::clamp(percent, 0.0, 100.0) : 0.0));
}
}  // namespace

// The bar's position and its text "%.0f%%"; the text is the bar's window text, drawn over it.
void TFrmMain::setProgress(ControlId id, double percent) {
  const int position = barPosition(percent);
  HWND bar = item(id);
  const std::wstring text = std::to_wstring(position) + L"%";
  if (SendMessageW(bar, PBM_GETPOS, 0, 0) == position && win::toWide(windowText(bar)) == text) return;
  SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
  SetWindowTextW(bar, text.c_str());
  InvalidateRect(bar, nullptr, FALSE);
}
void TFrmMain::setFileProgress(double percent) {
  setProgress(ControlId::ProgressBarFile, percent);
}
void TFrmMain::setTotalProgress(double percent) {
  setProgress(ControlId::ProgressBarTotal, percent);
  totalPercent_ = barPosition(percent);
  showTaskbarProgress(false);
}

void TFrmMain::paintProgressText(HWND bar, HDC dc) {
  // Without the context of a paint message, the bar's own for the while.
  std::optional<WindowDC> own;
  if (dc == nullptr) dc = own.emplace(bar).get();
  RECT r{};
  GetClientRect(bar, &r);
  const std::wstring text = win::toWide(windowText(bar));
  const SelectedObject font(dc, fonts_.message.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TFrmMain::setBusy(bool busy) {
  busy_ = busy;
  applyEnabledStates();
  applyCursor();
  updateShutdownBlock();
  if (busy && model_->Run.RunActive) showTaskbar(TaskbarState::Normal);
}

void TFrmMain::setWaitCursor(bool wait) {
  walkWait_ = wait;
  applyCursor();
}

// The hourglass while busy or while a folder walk works; WM_SETCURSOR keeps it as the mouse moves.
void TFrmMain::applyCursor() {
  SetCursor(LoadCursorW(nullptr, showsWaitCursor() ? IDC_WAIT : IDC_ARROW));
}

// The model's enabled states (model/MainForm.h): Make Inf Only, the close box, the bars and the labels
// keep theirs.
void TFrmMain::applyEnabledStates() {
  if (!hwnd_) return;
  for (const ControlEnabled& state : model_->EnabledStates(busy_))
    EnableWindow(item(state.control->id), state.enabled);
  // A disabled control loses the keyboard focus: give it to the button the state leaves usable, so
  // Tab and the Alt+letter keys keep working.
  if (GetActiveWindow() == hwnd_ && (!GetFocus() || !IsWindowEnabled(GetFocus())))
    SetFocus(item(busy_ ? ControlId::BtnCancel : ControlId::BtnStart));
}

void TFrmMain::parametersChanged() {
  showParameters();
}

// Shows the job parameters. A control that already shows the value is left alone, so an edit the
// operator is typing in keeps its text and caret.
void TFrmMain::showParameters() {
  if (!hwnd_) return;
  JobParameters& p = model_->params;
  syncing_ = true;
  if (model_->FoldersShown) {
    showFolder(ControlId::EdtSource, p.SourcePath, shownSource_);
    showFolder(ControlId::EdtTarget, p.TargetPath, shownTarget_);
  }
  // A day the picker cannot show is held to its range; the model then takes the day shown, so the
  // run starts from the day the operator sees.
  HWND picker = item(ControlId::MonthCalendar);
  if (pickerDay(picker) != p.MonthCalendar) {
    setPickerDay(picker, p.MonthCalendar);
    if (const auto shown = pickerDay(picker); shown && *shown != p.MonthCalendar) p.MonthCalendar = *shown;
  }
  if (MainModel::typedImagesToMake(windowText(item(ControlId::SEdtNumber))) != p.ImagesToMake)
    setText(ControlId::SEdtNumber, std::to_string(p.ImagesToMake));
  if (readInteger(item(ControlId::SedMaxDays), kMinImages) != p.MaxDaysPerImage)
    setText(ControlId::SedMaxDays, std::to_string(p.MaxDaysPerImage));
  if (model_->typedGbPerImage(windowText(item(ControlId::EdtMaxGB))) != p.GbPerImage)
    setText(ControlId::EdtMaxGB, model_->GbPerImageText());
  const auto check = [&](ControlId id, bool on) {
    SendMessageW(item(id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  };
  check(ControlId::CbxDelete, p.DeletePrior);
  check(ControlId::CbxMonthBreak, p.BreakAtEndOfMonth);
  check(ControlId::CbxMakeInfFiles, p.MakeInfFiles);
  check(ControlId::CbxMakeChecksumFiles, p.MakeChecksumFiles);
  check(ControlId::CbxLimitDays, p.LimitDays);
  const auto types = findFormControl(ControlId::CbxFileType)->items;
  for (std::size_t i = 0; i < types.size(); ++i)
    if (types[i].value == p.FileExtension) SendMessageW(item(ControlId::CbxFileType), CB_SETCURSEL, i, 0);
  syncing_ = false;
  applyEnabledStates();
}

void TFrmMain::showFolder(ControlId edit, const Path& folder, std::optional<Path>& shown) {
  if (shown == folder) return;
  shown = folder;
  if (windowText(item(edit)) != pathText(folder)) setText(edit, pathText(folder));
}

bool TFrmMain::askWarningYesNo(std::string_view text) {
  const BoxScope box(*this, true);
  return env_.dialogs.askWarningYesNo(hwnd_, text);
}
void TFrmMain::showError(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showError(hwnd_, text);
}
void TFrmMain::showWarning(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showWarning(hwnd_, text);
}
void TFrmMain::showMessage(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showMessage(hwnd_, text);
}
void TFrmMain::showPlanPreview(const std::vector<std::string>& lines) {
  const BoxScope box(*this);
  env_.dialogs.showPlanPreview(hwnd_, lines);
}

void TFrmMain::showVerifyResult(const std::vector<std::string>& lines) {
  const BoxScope box(*this);
  env_.dialogs.showVerifyResult(hwnd_, lines);
}

void TFrmMain::pump() {
  processMessages();
}

void TFrmMain::processMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Left for the loop that waits for it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    dispatch(msg);
  }
}

void TFrmMain::dispatch(MSG& msg) {
  if (hwnd_ && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd)) && IsDialogMessageW(hwnd_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace halvecor::win32app

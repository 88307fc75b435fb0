#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/FolderBrowsing.h"
#include "model/FormLayout.h"
#include "model/MainModel.h"
#include "model/WindowModel.h"
#include "run/RunView.h"
#include "win32app/Controls.h"
#include "win32app/Environment.h"
#include "win32app/GuiHandles.h"
#include "win32app/Taskbar.h"

namespace halvecor::win32app {

// The start-up message the window posts to itself at creation, taken once the window shows.
inline constexpr UINT WM_STARTUP = WM_USER + 1;

// The main window on the Win32 API. Thin: it creates the controls of the control table, forwards their
// events to the model and renders the model's state; every rule lives in MainModel. It owns its HWND;
// the child controls die with it.
//
// Re-entry: during a run, and during Verify Disc's check, the model pumps this window's messages. Only
// Cancel, the close box and "Make Inf Only" can act then; everything else is disabled by the busy state
// (the pop-up menus of the default buttons included), and Start, Preview and Verify Disc stay disabled
// until the running command has returned, even when a Cancel made the window idle. Closing during a
// run or a check saves, cancels, hides the window and destroys it once the command has unwound.
class TFrmMain final : private RunView {
 public:
  // Creates the window, hidden, and posts WM_STARTUP to it.
  explicit TFrmMain(Environment env);
  ~TFrmMain() override;
  TFrmMain(const TFrmMain&) = delete;
  TFrmMain& operator=(const TFrmMain&) = delete;

  HWND handle() const { return hwnd_; }
  // A control by its name (the control table's), nullptr for an unknown name.
  HWND control(std::string_view name) const;
  MainModel& model() { return *model_; }
  // True until the window has been destroyed.
  bool isOpen() const { return hwnd_ != nullptr; }
  // True once the deferred start-up has run (successfully or not).
  bool startupRan() const { return startupRan_; }
  // Whether the program shows the hourglass now.
  bool showsWaitCursor() const { return busy_ || walkWait_; }
  std::string statusBarText() const;

  // Hands one message of the thread's queue to its window, through the dialog keys (Tab, Alt+letter)
  // of the main window when it is meant for it or one of its controls.
  void dispatch(MSG& msg);
  // Handles every message waiting in the thread's queue, then returns (the pump of a run).
  void processMessages();

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onCreate();
  static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                      DWORD_PTR self);

  // RunView
  void setStatusLine(std::string_view text) override;
  void setStatusBar(std::string_view text) override;
  void setSizeSummary(std::string_view text) override;
  void setDateRange(std::string_view text) override;
  void setImageSpace(std::string_view text) override;
  void setFileProgress(double percent) override;
  void setTotalProgress(double percent) override;
  void setBusy(bool busy) override;
  void setWaitCursor(bool wait) override;
  void parametersChanged() override;
  bool askWarningYesNo(std::string_view text) override;
  void showError(std::string_view text) override;
  void showWarning(std::string_view text) override;
  void showMessage(std::string_view text) override;
  void showPlanPreview(const std::vector<std::string>& lines) override;
  void showVerifyResult(const std::vector<std::string>& lines) override;
  std::optional<FolderEditTexts> folderEdits() const override;
  void refocusFolderEdit(FolderEdit edit) override;
  void pump() override;

  // Building and placing (TFrmMain.cpp).
  void createControls();
  void initControls();
  // The controls' fonts at a DPI: the message font, and LblStatus's bold 10 points.
  struct Fonts {
    FontHandle message;
    FontHandle status;
  };
  Fonts makeFonts(UINT dpi) const;
  // Gives the controls their fonts and places at a DPI, and the window its size there: centred on
  // the work area, or at the top-left corner Windows suggests on a change of DPI.
  void applyDpi(UINT dpi, const RECT* suggested);
  // Where the controls go at a DPI, each caption measured in the font its control has there.
  FormPlacement placement(UINT dpi, const Fonts& fonts) const;
  void placeControls(const FormPlacement& placed);
  // The window's size around the client area of a placement.
  SIZE frameSize(UINT dpi, const FormPlacement& placed) const;
  HWND item(ControlId id) const { return GetDlgItem(hwnd_, static_cast<int>(id)); }
  int scaled(int designPixels) const;

  // Rendering (TFrmMainView.cpp).
  void showParameters();
  void showFolder(ControlId edit, const Path& folder, std::optional<Path>& shown);
  void applyEnabledStates();
  void applyCursor();
  void setText(ControlId id, std::string_view text);
  void setProgress(ControlId id, double percent);
  // Draws the bar's text (its percentage) over it, into dc or the bar's own.
  void paintProgressText(HWND bar, HDC dc);

  // The focus, as the dialog manager keeps it for a dialog (TFrmMainFocus.cpp): the control that had
  // it when the window was deactivated, or when a box or the folder picker came up, gets it back.
  static constexpr UINT WM_RESTOREFOCUS = WM_APP + 1;
  LRESULT onActivate(WPARAM wParam, LPARAM lParam);
  void rememberFocus();
  void restoreFocus();
  // While a modal box or the folder picker is up; the taskbar button shows a run, or a question,
  // as paused.
  class BoxScope {
   public:
    explicit BoxScope(TFrmMain& window, bool question = false);
    ~BoxScope();
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

   private:
    TFrmMain& window_;
    TaskbarState before_;
  };

  // Log-off and shut-down (TFrmMainLogOff.cpp): saved as closing saves; a run asks Windows to wait
  // and is cancelled when Windows goes on all the same.
  LRESULT onQueryEndSession();
  void onEndSession(bool ending);
  // Registers the reason Windows should wait with a log-off or shut-down while a run makes discs,
  // and withdraws it after.
  void updateShutdownBlock();
  bool makingDiscs() const;  // a Start command is running (not a disc check)
  // The taskbar button: a run's progress, paused while a box waits, an error from a failed run or
  // one that stopped out of space until the next command, nothing while idle.
  void showTaskbar(TaskbarState state);
  void showTaskbarProgress(bool always);
  void clearTaskbarError();
  void onTaskbarButtonCreated();

  // Events (TFrmMainEvents.cpp).
  // A command whose error goes to the standard error box (model/WindowModel.h).
  template <class F>
  bool guarded(F&& command, const std::function<void()>& failed = {}) {
    return halvecor::guarded(*this, std::forward<F>(command), failed);
  }
  void onCommand(ControlId id, WORD code, HWND from);
  LRESULT onNotify(const NMHDR& header);
  void onContextMenu(HWND from, LPARAM at);
  void onClose();
  LRESULT onCtlColor(HDC dc, HWND control, LRESULT normal);
  bool onControlKillFocus(HWND control, HWND newFocus);
  bool acceptsCapacityKey(wchar_t key) const;
  // Posted (WM_REFOCUS) when an edit's exit was refused: the focus goes back to it once the exit's
  // message box has gone.
  static constexpr UINT WM_REFOCUS = WM_APP;
  void refocus(ControlId edit);
  void WMStartup();
  void BtnStartClick();
  void BtnSourceClick();
  void BtnTargetClick();
  // Opens the folder picker for a button; the folder it confirmed, if any.
  std::optional<Path> browse(BrowseFor button);
  void EdtSourceExit();
  void EdtTargetExit();
  void SEdtNumberChange();
  void SedMaxDaysChange();
  void EdtMaxGBChange();
  void EdtMaxGBExit();
  void EdtMaxGBStep(int steps);
  void MonthCalendarCloseUp();
  void MonthCalendarChange();
  void CbxFileTypeChange();
  // Verify Disc (TFrmMainVerify.cpp).
  void BtnVerifyClick();

  Environment env_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  std::unique_ptr<MainModel> model_;
  Fonts fonts_;
  IconHandle folderIcon_;
  MenuHandle pmuDvdDefault_;
  MenuHandle pmuBluRayDefault_;
  HBRUSH readOnlyBrush_ = nullptr;  // a system brush: never freed
  HWND focusToRestore_ = nullptr;
  bool shutdownBlocked_ = false;
  UINT taskbarButtonCreated_ = 0;  // the shell's message that the button is (again) there
  TaskbarState taskbarState_ = TaskbarState::NoProgress;
  int totalPercent_ = 0;     // what the total bar shows
  int taskbarPercent_ = -1;  // what the taskbar button was given
  bool startupRan_ = false;
  bool busy_ = false;
  bool walkWait_ = false;
  bool syncing_ = false;
  bool closeAfterRun_ = false;
  bool pressedBrowse_ = false;
  // The folders the edits were last given: an edit is given its folder again only when the model's
  // folder changed, so a rejected text the operator typed stays for correcting.
  std::optional<Path> shownSource_;
  std::optional<Path> shownTarget_;
  FolderBrowsing browsing_;  // where the folder picker opens for each button
};

}  // namespace halvecor::win32app

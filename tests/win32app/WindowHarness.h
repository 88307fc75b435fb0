#pragma once

// The real Win32 window under test: a throwaway registry key, a fixed "today", fake boxes and folder
// picker. Runs under Wine with a display.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/FormLayout.h"
#include "settings/RegistryStore.h"
#include "support/ArchiveBuilder.h"
#include "support/OwnProgramWin32.h"
#include "support/QueuedAnswers.h"
#include "support/SavedSettings.h"
#include "support/ShownBox.h"
#include "support/TempDir.h"
#include "util/WinText.h"
#include "win32app/Dialogs.h"
#include "win32app/GuiHandles.h"
#include "win32app/TFrmMain.h"
#include "win32app/Taskbar.h"
#include "win32app/WindowText.h"

namespace halvecor::test {

// Answers the window's boxes and folder picker from queues and records what was shown.
class FakeDialogs : public win32app::Dialogs {
 public:
  using Box = ShownBox;
  std::vector<Box> boxes;
  QueuedAnswers<bool> yesAnswers;                    // Yes when empty
  QueuedAnswers<std::optional<Path>> browseAnswers;  // Cancel when empty
  std::vector<std::string> browseTitles;
  std::function<void(const Box&)> onBox;  // runs as each box is shown, before it is answered
  // Each box and the folder picker does to its owner what a real one does: disables it, which takes
  // the focus from its controls, and takes the activation until it goes.
  bool likeRealBoxes = false;

  void record(HWND owner, std::string kind, std::string_view text) {
    boxes.push_back({std::move(kind), std::string(text)});
    if (onBox) onBox(boxes.back());
    if (likeRealBoxes) comeAndGo(owner);
  }
  static void comeAndGo(HWND owner) {
    EnableWindow(owner, FALSE);
    HWND box = CreateWindowExW(0, L"Static", L"box", WS_POPUP | WS_VISIBLE, 0, 0, 50, 20, owner, nullptr,
                               nullptr, nullptr);
    SetActiveWindow(box);
    SetFocus(box);
    EnableWindow(owner, TRUE);
    DestroyWindow(box);
  }
  bool askWarningYesNo(HWND owner, std::string_view text) override {
    record(owner, "warning", text);
    return yesAnswers.next(true);
  }
  void showError(HWND owner, std::string_view text) override { record(owner, "error", text); }
  void showWarning(HWND owner, std::string_view text) override { record(owner, "warning OK", text); }
  void showMessage(HWND owner, std::string_view text) override { record(owner, "message", text); }
  void showPlanPreview(HWND owner, const std::vector<std::string>& lines) override {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    record(owner, "preview", text);
  }
  void showVerifyResult(HWND owner, const std::vector<std::string>& lines) override {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    record(owner, "verify", text);
  }
  std::optional<Path> browseFolder(HWND owner, std::string_view title, std::string_view,
                                   const Path&) override {
    if (likeRealBoxes) comeAndGo(owner);
    browseTitles.emplace_back(title);
    return browseAnswers.next(std::nullopt);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
  }
};

// Runs a function from inside the run, at the pump that handles its message.
class AtNextPump {
 public:
  explicit AtNextPump(std::function<void()> f) : f_(std::move(f)) {
    hwnd_ = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    SetWindowSubclass(hwnd_, &AtNextPump::proc, 1, reinterpret_cast<DWORD_PTR>(this));
    PostMessageW(hwnd_, WM_APP, 0, 0);
  }
  ~AtNextPump() { DestroyWindow(hwnd_); }
  AtNextPump(const AtNextPump&) = delete;
  AtNextPump& operator=(const AtNextPump&) = delete;

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR self) {
    if (message == WM_APP) {
      reinterpret_cast<AtNextPump*>(self)->f_();
      return 0;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  HWND hwnd_ = nullptr;
  std::function<void()> f_;
};

// Runs a function from inside the run, at the pump right after the status bar (or a label) is first
// given a text that begins with prefix (the run says "Copying " and the file's path before it copies a
// file, then pumps; a disc check names the disc on the status line, then pumps).
class WhenControlSays {
 public:
  WhenControlSays(HWND control, std::string prefix, std::function<void()> f)
      : control_(control), prefix_(win::toWide(prefix)), f_(std::move(f)) {
    SetWindowSubclass(control_, &WhenControlSays::proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~WhenControlSays() { RemoveWindowSubclass(control_, &WhenControlSays::proc, 1); }
  WhenControlSays(const WhenControlSays&) = delete;
  WhenControlSays& operator=(const WhenControlSays&) = delete;
  bool ran() const { return ran_; }

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR self) {
    auto& me = *reinterpret_cast<WhenControlSays*>(self);
    if ((message == SB_SETTEXTW || message == WM_SETTEXT) && lParam && !me.next_ &&
        std::wstring_view(reinterpret_cast<const wchar_t*>(lParam)).starts_with(me.prefix_))
      me.next_ = std::make_unique<AtNextPump>([&me] {
        me.ran_ = true;
        me.f_();
      });
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  HWND control_;
  std::wstring prefix_;
  std::function<void()> f_;
  std::unique_ptr<AtNextPump> next_;
  bool ran_ = false;
};

// Records what the window shows on its taskbar button: the states by name, the progress as "n%".
class FakeTaskbar : public win32app::Taskbar {
 public:
  std::vector<std::string> calls;
  void setState(HWND, win32app::TaskbarState state) override {
    static const char* const names[] = {"NoProgress", "Normal", "Paused", "Error"};
    calls.emplace_back(names[static_cast<int>(state)]);
  }
  void setProgress(HWND, int percent) override { calls.push_back(std::to_string(percent) + "%"); }
  // The states alone, in order.
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (!c.ends_with('%')) out.push_back(c);
    return out;
  }
};

// What the caption of a shown label or check box needs across its control, measured here on its own:
// the text in the control's font; a check box adds its box at the DPI and what the common controls
// leave between box and text (half a '0', and a pixel either side of the text). 0 for other rows.
inline int captionNeeds(HWND control, const FormControl& row, UINT dpi) {
  if (row.hidden || (row.kind != ControlKind::Label && row.kind != ControlKind::CheckBox)) return 0;
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  win32app::WindowDC dc(control);
  const win32app::SelectedObject selected(dc.get(), font);
  const std::wstring caption = win::toWide(row.caption);
  SIZE text{};
  GetTextExtentPoint32W(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &text);
  if (row.kind != ControlKind::CheckBox) return text.cx;
  INT zero = 0;
  GetCharWidth32W(dc.get(), L'0', L'0', &zero);
  return text.cx + 2 + zero / 2 + GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi);
}

// Where the form's layout puts each control of a window at dpi for the captions as measured here: the
// design's places scaled wherever every caption fits them.
inline FormPlacement layoutOf(const win32app::TFrmMain& window, UINT dpi) {
  const auto table = formControls();
  std::vector<int> needs(table.size(), 0);
  for (std::size_t i = 0; i < table.size(); ++i)
    needs[i] = captionNeeds(window.control(table[i].name), table[i], dpi);
  return placeForm(static_cast<int>(dpi), needs);
}

struct WindowHarness {
  TempDir dir;
  Path source = dir / "archive";
  Path target = dir / "discs";
  std::wstring keyPath = L"Software\\Kestrum\\HalvecorWindowTest-" + std::to_wstring(std::random_device{}());
  std::unique_ptr<SettingsStore> store = openRegistryStore(keyPath);
  FixedClock clock{makeDay(2012, 4, 20)};
  FakeDialogs dialogs;
  FakeTaskbar taskbar;
  DiskFigures disk{ByteCount{1} << 40, ByteCount{1} << 40};
  bool recorderRunning = false;
  std::optional<bool> belowNormal;
  LocaleFormat locale = LocaleFormat::fallback();
  std::function<LOGFONTW(UINT)> messageFont = win32app::systemMessageFont;
  std::unique_ptr<win32app::TFrmMain> window;

  WindowHarness() {
    static const bool initialised = [] {
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
      INITCOMMONCONTROLSEX classes{sizeof classes,
                                   ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_STANDARD_CLASSES};
      return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)initialised;
  }
  ~WindowHarness() {
    window.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, keyPath.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, keyPath.c_str());
  }
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  // Settings as lines of "Name"="text" or "Name"=dword:xxxxxxxx (the same lines the other window's
  // tests store); texts are taken as they stand, backslashes included.
  void writeSettings(const std::vector<std::string>& lines) {
    auto key = store->openKey();
    for (const auto& line : lines) {
      const auto nameEnd = line.find("\"=");
      const std::string name = line.substr(1, nameEnd - 1);
      const std::string value = line.substr(nameEnd + 2);
      if (value.rfind("dword:", 0) == 0)
        key->writeInteger(name, static_cast<std::uint32_t>(std::stoul(value.substr(6), nullptr, 16)));
      else
        key->writeString(name, value.substr(1, value.size() - 2));
    }
    key->commit();
  }
  std::string saved(std::string_view name) { return store->openKey()->readString(name); }
  std::uint32_t savedNumber(std::string_view name) { return store->openKey()->readInteger(name); }

  win32app::TFrmMain& start(std::vector<std::string> args = {}) {
    window = std::make_unique<win32app::TFrmMain>(win32app::Environment{
        *store, clock, locale, dialogs, taskbar, [this](std::string_view) { return recorderRunning; },
        [this](bool below) { belowNormal = below; }, [this](const Path&) { return disk; }, std::move(args),
        ownProgram(), messageFont});
    ShowWindow(window->handle(), SW_SHOW);
    SetForegroundWindow(window->handle());
    waitUntil([this] { return window->startupRan(); });
    return *window;
  }

  HWND control(const char* name) const {
    HWND c = window->control(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  std::string text(const char* name) const { return win32app::windowText(control(name)); }
  bool checked(const char* name) const { return win32app::isChecked(control(name)); }
  bool enabled(const char* name) const { return IsWindowEnabled(control(name)) != FALSE; }
  bool visible(const char* name) const { return IsWindowVisible(control(name)) != FALSE; }
  // Presses a button or check box as a mouse click does.
  void click(const char* name) { SendMessageW(control(name), BM_CLICK, 0, 0); }
  // Types text into an edit as the keyboard does, one character at a time, after selecting all of it.
  void type(const char* name, std::string_view typed) {
    HWND edit = control(name);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    for (wchar_t c : win::toWide(typed)) SendMessageW(edit, WM_CHAR, c, 0);
  }
  // Moves the keyboard focus to a control of the window.
  void focus(const char* name) {
    SetFocus(control(name));
    window->processMessages();
  }

  // Handles the window's messages until pred holds, for at most ms milliseconds.
  template <class Pred>
  bool waitUntil(Pred pred, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      window->processMessages();
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
  }
};

// The settings most tests start from, with the archive folder and the target of the harness.
inline std::vector<std::string> usualSettings(const WindowHarness& h,
                                              const std::string& firstDay = "04/10/2012") {
  return savedSettings(h.source, h.target, firstDay);
}

}  // namespace halvecor::test

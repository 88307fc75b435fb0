// The scenarios both windows share (tests/support/WindowScenarios.cpp), run on the Win32 window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowHarness.h"
#include "support/WindowDriver.h"
#include "util/WinText.h"

namespace halvecor::test {
namespace {

// Each driver owns a WindowHarness, so every driver the registered factory makes has its own
// temporary folder, registry key and window. Most members pass straight to the harness or read the
// window's controls.
class Win32WindowDriver : public WindowDriver {
 public:
  Path dir() const override { return h_.dir.path(); }
  Path source() const override { return h_.source; }
  Path target() const override { return h_.target; }
  // A fixed text, not taken from where the harness's folder lies.
  std::string driveRoot() const override { return "C:\\"; }
  void writeSettings(const std::vector<std::string>& lines) override { h_.writeSettings(lines); }
  void setDisk(DiskFigures figures) override { h_.disk = figures; }
  void setRecorderRunning(bool running) override { h_.recorderRunning = running; }
  void start(std::vector<std::string> args) override { h_.start(std::move(args)); }

  MainModel& model() override { return h_.window->model(); }
  std::string caption() override { return win32app::windowText(h_.window->handle()); }
  std::string text(const char* name) override { return h_.text(name); }
  // strtod reads the number at the front of the control's text, and gives 0 when the text does not
  // begin with one.
  double number(const char* name) override { return std::strtod(h_.text(name).c_str(), nullptr); }
  // Maps the combo box's selected index to the value at that index in the form table's items for
  // this control.
  std::string chosenValue(const char* name) override {
    const auto chosen = SendMessageW(h_.control(name), CB_GETCURSEL, 0, 0);
    const FormControl* row = findFormControl(name);
    // "(none)" when the name has no row in the form table, when nothing is selected (CB_GETCURSEL
    // gives a negative), or when the index is past the row's items, e.g. index 3 with three items.
    if (!row || chosen < 0 || static_cast<std::size_t>(chosen) >= row->items.size()) return "(none)";
    return std::string(row->items[static_cast<std::size_t>(chosen)].value);
  }
  bool enabled(const char* name) override { return h_.enabled(name); }
  bool checked(const char* name) override { return h_.checked(name); }
  bool visible(const char* name) override { return h_.visible(name); }
  std::optional<Day> calendarDay() override { return win32app::pickerDay(h_.control("MonthCalendar")); }
  std::string statusBarText() override { return h_.window->statusBarText(); }
  int fileBarPosition() override {
    return static_cast<int>(SendMessageW(h_.control("ProgressBarFile"), PBM_GETPOS, 0, 0));
  }
  bool showsWaitCursor() override { return h_.window->showsWaitCursor(); }
  std::optional<bool> belowNormal() override { return h_.belowNormal; }
  Place place(const char* name) override {
    HWND control = h_.control(name);
    RECT at{};
    GetWindowRect(control, &at);
    // GetWindowRect gives screen coordinates; mapping the RECT's two corners from the desktop into
    // the parent gives the place in the parent's client area.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&at), 2);
    return {at.left, at.top, at.right, at.bottom};
  }
  bool isOpen() override { return h_.window->isOpen(); }

  void click(const char* name) override { h_.click(name); }
  void focus(const char* name) override { h_.focus(name); }
  void type(const char* name, std::string_view typed) override { h_.type(name, typed); }

  // The close box posts SC_CLOSE as the title bar would; otherwise Exit is pressed. Both return
  // whether the window closed within the harness's default wait, with messages handled meanwhile.
  bool close(bool closeBox) override {
    if (closeBox)
      PostMessageW(h_.window->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    else
      h_.click("BtnExit");
    return h_.waitUntil([this] { return !h_.window->isOpen(); });
  }

  const std::vector<ShownBox>& boxes() override { return h_.dialogs.boxes; }
  void onBox(std::function<void(const ShownBox&)> f) override { h_.dialogs.onBox = std::move(f); }
  // Each folder picker takes the next queued answer, and gets Cancel once the queue is empty.
  void answerBrowse(const Path& folder) override { h_.dialogs.browseAnswers.push_back(folder); }
  std::string lastBrowseTitle() override {
    if (h_.dialogs.browseTitles.empty()) return "(no folder picker shown)";
    return h_.dialogs.browseTitles.back();
  }

  std::string saved(std::string_view name) override { return h_.saved(name); }
  std::uint32_t savedNumber(std::string_view name) override { return h_.savedNumber(name); }
  // Every value of the window's key: its name, type and bytes.
  std::string storeSnapshot() override {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, h_.keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    std::string out;
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      // Reset on every pass because RegEnumValueW overwrites both with the lengths it read.
      DWORD nameLength = 256, type = 0;
      BYTE data[4096];
      DWORD size = sizeof data;
      // Enumeration by index ends at the first failure, which is how the end of the values shows.
      if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
      // The data goes in as raw bytes, so a string value keeps its UTF-16 bytes and the type shows
      // as its number.
      out += win::toUtf8(std::wstring_view(name, nameLength)) + ":" + std::to_string(type) + "=" +
             std::string(reinterpret_cast<const char*>(data), size) + "\n";
    }
    RegCloseKey(key);
    return out;
  }

 private:
  // Destroying the driver destroys the harness, which closes the window and deletes its registry
  // key.
  WindowHarness h_;
};

// Runs during static initialisation and registers the factory together with this file and line.
[[maybe_unused]] const bool registered = [] {
  registerWindowScenarios([] { return std::make_unique<Win32WindowDriver>(); }, __FILE__, __LINE__);
  return true;
}();

}  // namespace
}  // namespace halvecor::test

// The keyboard focus as a dialog keeps it: back on the control that had it after another program had
// the activation and after every box; and no command acts on a folder edit that was never left.
#include <gtest/gtest.h>

#include "WindowHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// A top-level window of the test, which takes the activation as another program would.
class OtherProgram {
 public:
  OtherProgram()
      : hwnd_(CreateWindowExW(0, L"Static", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                              100, nullptr, nullptr, nullptr, nullptr)) {}
  ~OtherProgram() { DestroyWindow(hwnd_); }
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;
  HWND handle() const { return hwnd_; }

 private:
  HWND hwnd_;
};

// A job with one recorded day, "Delete Old Files First" checked, and an earlier disc in the target.
struct DeletingJob {
  WindowHarness h;
  Path oldDisc = h.target / "20120301 to 20120301";
  DeletingJob() {
    ArchiveBuilder(h.source).file("Line01", "20120410", "a.au", 100);
    ArchiveBuilder(oldDisc).file("Line01", "20120301", "old.au", 100);
    auto settings = usualSettings(h);
    settings.back() = "\"Delete Prior\"=dword:00000001";
    h.writeSettings(settings);
    h.start();
  }
  std::vector<std::string> discsIn(const Path& folder) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      if (e.is_directory()) names.push_back(pathText(e.path().filename()));
    return names;
  }
};

TEST(FocusWindow, ATypedTargetSurvivesAnotherProgramAndIsCheckedBeforeStart) {
  struct Case {
    const char* what;
    bool creatable;
  };
  for (const Case& c : {Case{"a new target", true}, Case{"a target that cannot be created", false}}) {
    DeletingJob job;
    WindowHarness& h = job.h;
    ArchiveBuilder(h.dir.path()).any("plain-file", 1);
    const Path typed = c.creatable ? h.dir / "typed" / "discs" : h.dir / "plain-file" / "discs";
    h.focus("EdtTarget");
    SetWindowTextW(h.control("EdtTarget"), typed.c_str());
    {
      OtherProgram other;
      SetActiveWindow(other.handle());
      h.window->processMessages();
      ASSERT_EQ(GetActiveWindow(), other.handle()) << c.what;
      SetActiveWindow(h.window->handle());
      h.window->processMessages();
    }
    EXPECT_TRUE(h.dialogs.boxes.empty()) << c.what << ": switching programs is no exit";
    EXPECT_EQ(GetFocus(), h.control("EdtTarget")) << c.what << ": the focus is back in the edit";

    h.click("BtnStart");
    EXPECT_TRUE(fs::exists(job.oldDisc)) << c.what << ": the old target's discs are left alone";
    if (c.creatable) {
      EXPECT_TRUE(h.dialogs.boxes.empty()) << c.what;
      EXPECT_EQ(h.window->model().params.TargetPath, typed) << c.what;
      EXPECT_EQ(h.saved("TargetPath"), pathText(typed)) << c.what;
      EXPECT_EQ(job.discsIn(typed).size(), 1u) << c.what << ": the run made its disc in the typed target";
    } else {
      EXPECT_EQ(h.dialogs.texts(), std::vector<std::string>{"Target directory cannot be created!"}) << c.what;
      EXPECT_EQ(h.text("LblStatus"), "") << c.what << ": Start did not run";
      EXPECT_TRUE(h.waitUntil([&] { return GetFocus() == h.control("EdtTarget"); }, 1000)) << c.what;
      EXPECT_EQ(h.text("EdtTarget"), pathText(typed)) << c.what;
    }
  }
}

// Wherever the focus is, Start (here through its access key) takes the target its edit shows through
// the edit's check first.
TEST(FocusWindow, StartFromTheKeyboardChecksAnEditThatWasNeverLeft) {
  DeletingJob job;
  WindowHarness& h = job.h;
  const Path typed = h.dir / "typed" / "discs";
  SetWindowTextW(h.control("EdtTarget"), typed.c_str());
  SetFocus(h.window->handle());
  PostMessageW(h.window->handle(), WM_SYSCHAR, L's', LPARAM{1} << 29);
  ASSERT_TRUE(h.waitUntil([&] { return h.text("LblStatus") == "Operaton Complete"; }));
  EXPECT_EQ(h.window->model().params.TargetPath, typed);
  EXPECT_EQ(job.discsIn(typed).size(), 1u);
  EXPECT_TRUE(fs::exists(job.oldDisc));
}

// Each box here comes and goes as a real one does, taking the focus from the window's controls.
TEST(FocusWindow, TheFocusReturnsAfterEveryBox) {
  struct Case {
    const char* what;
    const char* focused;  // the control that has the focus when the button is pressed
    const char* pressed;
    const char* focusAfter;
    std::function<void(WindowHarness&)> prepare;
  };
  const std::vector<Case> cases{
      {"the folder picker, cancelled", "EdtSource", "BtnSource", "EdtSource", [](WindowHarness&) {}},
      {"the space question, answered No", "SEdtNumber", "BtnStart", "BtnStart",
       [](WindowHarness& h) {
         h.disk = {ByteCount{1} << 30, ByteCount{1} << 30};
         h.dialogs.yesAnswers.push_back(false);
       }},
      {"an error box", "CbxMonthBreak", "BtnMakeInf", "BtnMakeInf",
       [](WindowHarness& h) {
         auto settings = usualSettings(h);
         settings[2] = "\"TargetPath\"=\"" + pathText(h.source) + "\"";  // the archive itself
         h.writeSettings(settings);
       }},
  };
  for (const Case& c : cases) {
    WindowHarness h;
    fs::create_directories(h.source);
    h.writeSettings(usualSettings(h));
    c.prepare(h);
    h.start();
    h.dialogs.likeRealBoxes = true;
    h.focus(c.focused);
    h.click(c.pressed);
    ASSERT_EQ(h.dialogs.boxes.size() + h.dialogs.browseTitles.size(), 1u) << c.what;
    h.waitUntil([&] { return GetFocus() == h.control(c.focusAfter); }, 1000);
    EXPECT_EQ(GetFocus(), h.control(c.focusAfter)) << c.what;
  }
}

}  // namespace
}  // namespace halvecor::test

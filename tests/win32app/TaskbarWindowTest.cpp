// The run's progress on the program's taskbar button, read through a fake taskbar.
#include <gtest/gtest.h>

#include "WindowHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

using Calls = std::vector<std::string>;

// Two discs, March's recording on the first and April's on the second.
Path storeTwoDiscs(WindowHarness& h) {
  ArchiveBuilder(h.source).file("Line01", "20120305", "a.au", 100).file("Line01", "20120410", "b.au", 100);
  h.writeSettings(withNumber(usualSettings(h, "03/01/2012"), "DVD's To Make", 2));
  return h.source / "Line01" / "20120305" / "a.au";
}

// The total bar moves in whole megabytes and counts the file being copied as done.
TEST(TaskbarWindow, ACompleteRunShowsEachDiscsProgressThenNone) {
  WindowHarness h;
  storeTwoDiscs(h);
  ArchiveBuilder(h.source)
      .file("Line01", "20120305", "a.au", kMegabyte)
      .file("Line01", "20120305", "c.au", kMegabyte)
      .file("Line01", "20120410", "b.au", kMegabyte);
  h.start();
  h.click("BtnStart");
  ASSERT_EQ(h.text("LblStatus"), "Operaton Complete");
  EXPECT_EQ(h.taskbar.calls, (Calls{"Normal", "0%", "50%", "100%", "0%", "100%", "NoProgress"}));
}

TEST(TaskbarWindow, TheSpaceQuestionShowsPausedUntilAnswered) {
  WindowHarness h;
  storeTwoDiscs(h);
  h.disk = {ByteCount{1} << 40, ByteCount{1} << 30};
  h.start();
  Calls whileAsked;
  h.dialogs.onBox = [&](const FakeDialogs::Box&) { whileAsked = h.taskbar.calls; };
  h.dialogs.yesAnswers.push_back(false);
  h.click("BtnStart");
  EXPECT_EQ(whileAsked, Calls{"Paused"});
  EXPECT_EQ(h.taskbar.calls, (Calls{"Paused", "NoProgress"}));
}

// A failed run and one that stopped out of space show an error until the operator's next command.
TEST(TaskbarWindow, AFailedOrStoppedRunShowsAnErrorUntilTheNextCommand) {
  struct Case {
    const char* what;
    std::function<void(WindowHarness&, const Path& firstFile)> atFirstCopy;
    const char* status;  // LblStatus once Start has returned
    std::size_t boxes;   // the standard error box of a failed run
    const char* nextCommand;
  };
  const std::vector<Case> cases{
      {"the copy fails", [](WindowHarness&, const Path& file) { fs::remove(file); }, "Copying files...", 1,
       "BtnCancel"},
      {"out of space",
       [](WindowHarness& h, const Path&) {
         h.disk = {ByteCount{1} << 40, 1000};
       },
       "Out of space. Operation Stopped.", 0, "BtnPreview"},
  };
  for (const Case& c : cases) {
    WindowHarness h;
    const Path firstFile = storeTwoDiscs(h);
    h.start();
    Calls whileBoxShown;
    h.dialogs.onBox = [&](const FakeDialogs::Box&) { whileBoxShown = h.taskbar.states(); };
    WhenControlSays atFirstCopy(h.control("StatusBar"), "Copying " + pathText(firstFile),
                                [&] { c.atFirstCopy(h, firstFile); });
    h.click("BtnStart");
    ASSERT_TRUE(atFirstCopy.ran()) << c.what;
    EXPECT_EQ(h.text("LblStatus"), c.status) << c.what;
    EXPECT_EQ(h.taskbar.states(), (Calls{"Normal", "Error"})) << c.what;
    ASSERT_EQ(h.dialogs.boxes.size(), c.boxes) << c.what;
    if (c.boxes) EXPECT_EQ(whileBoxShown.back(), "Error") << c.what << ": shown with its box";

    h.click(c.nextCommand);
    EXPECT_EQ(h.taskbar.states(), (Calls{"Normal", "Error", "NoProgress"})) << c.what;
  }
}

}  // namespace
}  // namespace halvecor::test

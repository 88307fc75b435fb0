// Log-off and shut-down save what closing saves, and a run in progress is cancelled so the disc
// being made stays marked unfinished.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "discs/DiscMark.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

LRESULT askToLogOff(HWND window) {
  return SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
}
void logOff(HWND window) {
  SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
}

TEST(LogOffWindow, LoggingOffSavesWhatClosingSaves) {
  WindowHarness h;
  fs::create_directories(h.source);
  h.writeSettings(usualSettings(h));
  auto& w = h.start();
  // Changes not saved by themselves: the count and "Break at End of Month".
  h.focus("SEdtNumber");
  h.type("SEdtNumber", "3");
  h.click("CbxMonthBreak");
  ASSERT_EQ(h.savedNumber("DVD's To Make"), 1u);

  EXPECT_EQ(askToLogOff(w.handle()), TRUE) << "an idle window lets Windows log off";
  EXPECT_EQ(h.savedNumber("DVD's To Make"), 3u);
  EXPECT_EQ(h.savedNumber("Break at End of Month"), 0u);
  EXPECT_EQ(h.saved("First Day"), "04/10/2012");

  h.type("SEdtNumber", "2");
  logOff(w.handle());
  EXPECT_EQ(h.savedNumber("DVD's To Make"), 2u);
  EXPECT_TRUE(w.isOpen());
}

// Two discs, March's recording on the first and April's on the second; Windows logs off as the first
// recording of April is about to be copied.
TEST(LogOffWindow, LoggingOffInsideARunCancelsItAndLeavesTheDiscMarked) {
  WindowHarness h;
  ArchiveBuilder(h.source)
      .file("Line01", "20120305", "a.au", 100)
      .file("Line01", "20120410", "b.au", 100)
      .file("Line01", "20120410", "c.au", 100);
  h.writeSettings(withNumber(usualSettings(h, "03/01/2012"), "DVD's To Make", 2));
  auto& w = h.start();

  std::optional<LRESULT> answer;
  WhenControlSays inApril(h.control("StatusBar"), "Copying " + pathText(h.source / "Line01" / "20120410"),
                          [&] {
                            // Whatever was saved before, the log-off saves it again.
                            RegDeleteTreeW(HKEY_CURRENT_USER, h.keyPath.c_str());
                            answer = askToLogOff(w.handle());
                            logOff(w.handle());
                          });
  h.click("BtnStart");

  ASSERT_TRUE(inApril.ran());
  EXPECT_EQ(answer, FALSE) << "a run asks Windows to wait";
  EXPECT_EQ(h.saved("First Day"), "03/06/2012") << "the day after the last whole disc";
  EXPECT_EQ(h.savedNumber("DVD's To Make"), 2u);
  EXPECT_EQ(h.text("LblStatus"), "Cancelled");
  EXPECT_FALSE(isBeingMade(h.target / "20120305 to 20120305"));
  const auto unfinished = unfinishedDiscs(h.target);
  ASSERT_EQ(unfinished.size(), 1u);
  EXPECT_TRUE(pathText(unfinished[0]).starts_with("20120410 to ")) << pathText(unfinished[0]);
  EXPECT_FALSE(fs::exists(h.target / unfinished[0] / "autorun.inf"));
}

}  // namespace
}  // namespace halvecor::test

// Start through the real window: Cancel and the close box inside a run. The run end to end is a
// scenario both windows share (tests/support/WindowScenarios.cpp).
#include <gtest/gtest.h>

#include "WindowHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

void storeTwentyDays(WindowHarness& h) {
  ArchiveBuilder archive(h.source);
  for (unsigned d = 1; d <= 20; ++d) archive.file("Line01", dayName(2012, 3, d), "a.au", 100);
  h.writeSettings(
      withNumber(withNumber(usualSettings(h, "03/01/2012"), "DVD's To Make", 2), "Break at End of Month", 0));
}

// Alt+C reaches the Cancel button through the run's pump (the dialog keys of the window).
TEST(RunWindow, CancelInsideTheRunLeavesTheWindowIdleAndCancelled) {
  WindowHarness h;
  storeTwentyDays(h);
  auto& w = h.start();
  bool startDisabled = false;
  bool cancelled = false;
  PostMessageW(w.handle(), WM_SYSCHAR, L'c', LPARAM{1} << 29);
  AtNextPump check([&] {
    cancelled = w.model().Run.Cancelled;
    startDisabled = !h.enabled("BtnStart");
  });
  h.click("BtnStart");
  EXPECT_TRUE(cancelled) << "Alt+C pressed Cancel inside the run";
  EXPECT_TRUE(startDisabled) << "Start waits until the cancelled run has unwound";
  EXPECT_EQ(h.text("LblStatus"), "Cancelled");
  EXPECT_TRUE(h.enabled("BtnStart"));
  EXPECT_FALSE(h.enabled("BtnCancel"));
  EXPECT_EQ(h.saved("First Day"), "03/01/2012") << "no image was completed";
  EXPECT_FALSE(fs::exists(h.target / "20120301 to 20120320"));
}

// The close box inside a run saves, cancels the run, and the window goes once the run has unwound.
TEST(RunWindow, ClosingInsideTheRunSavesAndEndsIt) {
  WindowHarness h;
  storeTwentyDays(h);
  auto& w = h.start();
  PostMessageW(w.handle(), WM_CLOSE, 0, 0);
  bool openDuringRun = false;
  AtNextPump check([&] { openDuringRun = w.isOpen() && w.model().Run.RunActive; });
  h.click("BtnStart");
  EXPECT_TRUE(openDuringRun);
  EXPECT_FALSE(w.isOpen());
  EXPECT_TRUE(w.model().Run.Cancelled);
  EXPECT_EQ(h.saved("First Day"), "03/01/2012");
}

}  // namespace
}  // namespace halvecor::test

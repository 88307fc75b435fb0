// "Verify Disc...": the picker's answer checked against the discs' manifests, each disc listed in the
// result dialog and the taskbar button following the check, nothing written or saved; Cancel inside
// the check.
#include <gtest/gtest.h>

#include <fstream>

#include "WindowHarness.h"
#include "support/FolderSnapshot.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

using Calls = std::vector<std::string>;

const std::vector<std::string> kDiscs{"20120103 to 20120130", "20120215 to 20120229", "20120301 to 20120301"};

// Three discs made by Start, one per month.
win32app::TFrmMain& startWithThreeDiscs(WindowHarness& h) {
  ArchiveBuilder(h.source)
      .file("Line01", "20120103", "a.au", 70000)
      .file("Line02", "20120130", "b.au", 1)
      .file("Line02", "20120215", "c.au", 300000)
      .file("Line02", "20120229", "d e.au", 5)
      .file("Line01", "20120301", "e.au", 2048);
  h.writeSettings(withNumber(usualSettings(h, "01/01/2012"), "DVD's To Make", 3));
  auto& w = h.start();
  h.click("BtnStart");
  EXPECT_EQ(h.text("LblStatus"), "Operaton Complete");
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.texts().front();
  h.dialogs.boxes.clear();
  h.taskbar.calls.clear();
  return w;
}

// The values stored under the harness's settings key.
DWORD savedValues(const WindowHarness& h) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, h.keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD values = 0;
  RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                   nullptr, nullptr);
  RegCloseKey(key);
  return values;
}

TEST(VerifyWindow, ThreeMadeDiscsAreWholeAndADamagedOneListsItsFindings) {
  WindowHarness h;
  auto& w = startWithThreeDiscs(h);
  EXPECT_EQ(h.text("BtnVerify"), "&Verify Disc...");
  // Whatever the run saved goes: anything the check saved would be found again.
  RegDeleteTreeW(HKEY_CURRENT_USER, h.keyPath.c_str());

  // Alt+V, the button's access key, through the window's dialog keys.
  h.dialogs.browseAnswers = {h.target};
  PostMessageW(w.handle(), WM_SYSCHAR, L'v', LPARAM{1} << 29);
  ASSERT_TRUE(h.waitUntil([&] { return !h.dialogs.boxes.empty(); }));
  EXPECT_EQ(h.dialogs.browseTitles,
            std::vector<std::string>{"Select a Disc, or a Folder of Discs, to Verify"});
  EXPECT_EQ(h.dialogs.boxes[0].kind, "verify");
  EXPECT_EQ(h.dialogs.boxes[0].text,
            pathText(h.target / kDiscs[0]) + ": OK (2 files)\n" + pathText(h.target / kDiscs[1]) +
                ": OK (2 files)\n" + pathText(h.target / kDiscs[2]) + ": OK (1 file)\nAll 3 discs are whole");
  EXPECT_EQ(w.statusBarText(), "All 3 discs are whole");
  EXPECT_EQ(h.text("ProgressBarTotal"), "100%");
  // The button follows the total bar, is paused while the listing is up, and shows nothing after.
  EXPECT_EQ(h.taskbar.states(), (Calls{"Normal", "Paused", "Normal", "NoProgress"}));
  EXPECT_NE(std::find(h.taskbar.calls.begin(), h.taskbar.calls.end(), "100%"), h.taskbar.calls.end());
  EXPECT_TRUE(h.enabled("BtnStart"));
  EXPECT_TRUE(h.enabled("BtnVerify"));

  // The second disc damaged: a recording changed, one gone, one that was never on it.
  const Path line = h.target / kDiscs[1] / "Line02";
  {
    std::fstream changed(line / "20120215" / "c.au", std::ios::binary | std::ios::in | std::ios::out);
    changed.seekp(1000);
    changed.put('\x7f');
  }
  fs::remove(line / "20120229" / "d e.au");
  std::ofstream(line / "20120229" / "extra.au") << "x";
  const auto damaged = snapshot(h.target);
  h.taskbar.calls.clear();
  h.dialogs.browseAnswers = {h.target / kDiscs[1]};
  h.click("BtnVerify");
  ASSERT_EQ(h.dialogs.boxes.size(), 2u);
  EXPECT_EQ(h.dialogs.boxes[1].text, pathText(h.target / kDiscs[1]) +
                                         ": NOT WHOLE\n  changed: Line02/20120215/c.au\n  missing: "
                                         "Line02/20120229/d e.au\n  not listed: Line02/20120229/extra.au\n"
                                         "The disc is NOT WHOLE");
  EXPECT_EQ(w.statusBarText(), "The disc is NOT WHOLE");
  EXPECT_EQ(h.taskbar.states(), (Calls{"Normal", "Paused", "Normal", "Error"}));
  EXPECT_EQ(snapshot(h.target), damaged) << "the check changes nothing on disk";
  EXPECT_EQ(savedValues(h), 0u) << "the check saves nothing";
}

// Cancel pressed while the second disc is named: idle at once, "Cancelled" once the check has
// unwound, no listing; Windows may log off meanwhile, since no disc is being made.
TEST(VerifyWindow, CancelMidwayLeavesTheWindowIdleAndCancelled) {
  WindowHarness h;
  auto& w = startWithThreeDiscs(h);
  const auto before = snapshot(h.target);
  bool busyBefore = false, commandsWaited = false;
  LRESULT logOffMayGoOn = FALSE;
  WhenControlSays atSecondDisc(h.control("LblStatus"), "Checking disc 2 of 3: ", [&] {
    busyBefore = h.enabled("BtnCancel") && !h.enabled("BtnStart") && !h.enabled("BtnVerify");
    logOffMayGoOn = SendMessageW(w.handle(), WM_QUERYENDSESSION, 0, 0);
    h.click("BtnCancel");
    commandsWaited = !h.enabled("BtnStart") && !h.enabled("BtnVerify");
  });
  h.dialogs.browseAnswers = {h.target};
  h.click("BtnVerify");

  ASSERT_TRUE(atSecondDisc.ran());
  EXPECT_TRUE(busyBefore) << "busy as a run is busy";
  EXPECT_NE(logOffMayGoOn, FALSE);
  EXPECT_TRUE(commandsWaited) << "Start and Verify Disc wait until the check has unwound";
  EXPECT_EQ(h.text("LblStatus"), "Cancelled");
  EXPECT_EQ(w.statusBarText(), "");
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.texts().front();
  EXPECT_TRUE(h.enabled("BtnStart"));
  EXPECT_FALSE(h.enabled("BtnCancel"));
  EXPECT_EQ(h.taskbar.states().back(), "NoProgress");
  EXPECT_EQ(snapshot(h.target), before);
}

}  // namespace
}  // namespace halvecor::test

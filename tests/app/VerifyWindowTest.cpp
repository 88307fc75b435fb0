// "Verify Disc..." in the real window: the folder browser's answer checked against the discs'
// manifests, each disc listed in the result dialog, nothing written or saved; Cancel inside the check.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <fstream>

#include "WindowHarness.h"
#include "app/QtText.h"
#include "support/FolderSnapshot.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// These are the folder names Start gives the three discs built below. The third holds only its
// single day, 03/01.
const std::vector<std::string> kDiscs{"20120103 to 20120130", "20120215 to 20120229", "20120301 to 20120301"};

// Three discs made by Start, one per month.
app::TFrmMain& startWithThreeDiscs(WindowHarness& h) {
  // Five recordings spread over three months, two in each of the first two months and one in
  // March.
  ArchiveBuilder(h.source)
      .file("Line01", "20120103", "a.au", 70000)
      .file("Line02", "20120130", "b.au", 1)
      .file("Line02", "20120215", "c.au", 300000)
      .file("Line02", "20120229", "d e.au", 5)
      .file("Line01", "20120301", "e.au", 2048);
  // Starts at 01/01 with the month break and three discs, so each month becomes one disc.
  h.writeSettings({"\"First Day\"=\"01/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000003", "\"Break at End of Month\"=dword:00000001"});
  auto& w = h.start();
  w.findChild<QPushButton*>("BtnStart")->click();
  // The run must end without a box. The list is then cleared so the checks below count only
  // Verify's boxes.
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.texts().front();
  h.dialogs.boxes.clear();
  return w;
}

TEST(VerifyWindow, ThreeMadeDiscsAreWholeAndADamagedOneListsItsFindings) {
  WindowHarness h;
  auto& w = startWithThreeDiscs(h);
  auto* verify = w.findChild<QPushButton*>("BtnVerify");
  ASSERT_NE(verify, nullptr);
  EXPECT_EQ(verify->text(), "&Verify Disc...");
  // Whatever the run saved goes: anything the check saved would be found again.
  fs::remove(h.settingsFile);

  // The browser cancelled: nothing is checked.
  verify->click();
  // The answer queue is still empty, which the fake treats as Cancel in the browser: only the
  // title is recorded and no result box appears.
  EXPECT_EQ(h.dialogs.browseTitles,
            std::vector<std::string>{"Select a Disc, or a Folder of Discs, to Verify"});
  EXPECT_TRUE(h.dialogs.boxes.empty());

  h.dialogs.browseAnswers = {app::pathToQ(h.target)};
  verify->click();
  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].kind, "verify");
  // One line per disc with its file count, in name order. The first two discs have two recordings
  // each and the third has one, followed by the total line.
  EXPECT_EQ(h.dialogs.boxes[0].text,
            pathText(h.target / kDiscs[0]) + ": OK (2 files)\n" + pathText(h.target / kDiscs[1]) +
                ": OK (2 files)\n" + pathText(h.target / kDiscs[2]) + ": OK (1 file)\nAll 3 discs are whole");
  EXPECT_EQ(w.statusBarText(), "All 3 discs are whole");
  // A finished check leaves the overall bar at 100.
  EXPECT_EQ(w.findChild<QProgressBar*>("ProgressBarTotal")->value(), 100);
  EXPECT_TRUE(verify->isEnabled());
  EXPECT_TRUE(w.findChild<QPushButton*>("BtnStart")->isEnabled());

  // The second disc damaged: a recording changed, one gone, one that was never on it.
  const Path line = h.target / kDiscs[1] / "Line02";
  {
    // Opening with both in and out keeps the file's length, so put() overwrites the single byte at
    // offset 1000 of the 300000-byte file.
    std::fstream changed(line / "20120215" / "c.au", std::ios::binary | std::ios::in | std::ios::out);
    changed.seekp(1000);
    changed.put('\x7f');
  }
  fs::remove(line / "20120229" / "d e.au");
  std::ofstream(line / "20120229" / "extra.au") << "x";
  // Taken after the damage and before the check, so any write by the check would differ.
  const auto damaged = snapshot(h.target);
  // This time the browser names only the second disc, so only it is checked.
  h.dialogs.browseAnswers = {app::pathToQ(h.target / kDiscs[1])};
  verify->click();
  ASSERT_EQ(h.dialogs.boxes.size(), 2u);
  // Each finding names the disc-relative path. The order shown is changed, then missing, then not
  // listed.
  EXPECT_EQ(h.dialogs.boxes[1].text, pathText(h.target / kDiscs[1]) +
                                         ": NOT WHOLE\n  changed: Line02/20120215/c.au\n  missing: "
                                         "Line02/20120229/d e.au\n  not listed: Line02/20120229/extra.au\n"
                                         "The disc is NOT WHOLE");
  EXPECT_EQ(w.statusBarText(), "The disc is NOT WHOLE");
  EXPECT_EQ(snapshot(h.target), damaged) << "the check changes nothing on disk";
  // The settings file was removed before the first check, so any save would have created it again.
  EXPECT_FALSE(fs::exists(h.settingsFile)) << "the check saves nothing";
}

// Cancel pressed while the second disc is named: idle at once, "Cancelled" once the check has
// unwound, no listing.
TEST(VerifyWindow, CancelMidwayLeavesTheWindowIdleAndCancelled) {
  WindowHarness h;
  auto& w = startWithThreeDiscs(h);
  auto* start = w.findChild<QPushButton*>("BtnStart");
  auto* cancel = w.findChild<QPushButton*>("BtnCancel");
  auto* verify = w.findChild<QPushButton*>("BtnVerify");
  auto* status = w.findChild<QLabel*>("LblStatus");
  const auto before = snapshot(h.target);
  bool pressed = false, busyBefore = false, commandsWaited = false;
  // A zero-interval timer fires at every event pump the check makes while it runs inside
  // verify->click().
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    // Acts once only, at the first pump where the status names the second of the three discs.
    if (pressed || !status->text().startsWith("Checking disc 2 of 3: ")) return;
    pressed = true;
    // Records the busy state just before the press: Cancel enabled, Start and Verify disabled.
    busyBefore = cancel->isEnabled() && !start->isEnabled() && !verify->isEnabled();
    cancel->click();
    // Read right after the click: Start and Verify stay disabled until the check has unwound.
    commandsWaited = !start->isEnabled() && !verify->isEnabled();
  });
  poll.start();
  h.dialogs.browseAnswers = {app::pathToQ(h.target)};
  verify->click();
  // Stopped so the timer does not fire again while the results below are read.
  poll.stop();

  ASSERT_TRUE(pressed);
  EXPECT_TRUE(busyBefore) << "busy as a run is busy";
  EXPECT_TRUE(commandsWaited) << "Start and Verify Disc wait until the check has unwound";
  EXPECT_EQ(status->text(), "Cancelled");
  // A cancelled check leaves no result in the status bar and shows no listing box.
  EXPECT_EQ(w.statusBarText(), "");
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.texts().front();
  EXPECT_TRUE(start->isEnabled());
  EXPECT_TRUE(verify->isEnabled());
  EXPECT_FALSE(cancel->isEnabled());
  // The cancelled check leaves the target exactly as it was before.
  EXPECT_EQ(snapshot(h.target), before);
}

}  // namespace
}  // namespace halvecor::test

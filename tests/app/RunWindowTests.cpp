// Start, end to end, through the real window: the discs on disk, the labels, the saved first day and
// the texts the operator reads at the end.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "WindowHarness.h"
#include "discs/TargetLock.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary, so the "\r\n" endings arrive unchanged. A file that cannot be
// opened gives an empty string.
std::string fileBytes(const Path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One source file: the line folder, the day folder under it, the file name and the byte size
// ArchiveBuilder writes.
struct Recording {
  std::string line, day, name;
  ByteCount size;
};

TEST(RunWindow, ThreeDiscsWithTheMonthBreak) {
  WindowHarness h;
  // With the month break, the days fall on one disc per month. The three discs asked for take
  // January to March and leave April behind.
  const std::vector<Recording> recordings = {
      {"Line01", "20120103", "a.au", 70000},  {"Line01", "20120103", "a.xml", 900},
      {"Line02", "20120103", "b.AU", 1},      {"Line01", "20120130", "CallNotes.DAT", 12},
      {"Line02", "20120215", "c.au", 300000}, {"Line02", "20120229", "d e.au", 5},
      {"Line01", "20120301", "ü.au", 2048},   {"Line02", "20120331", "x.xml", 10},
      {"Line01", "20120401", "april.au", 10},  // the fourth month: not asked for
  };
  ArchiveBuilder archive(h.source);
  // Files that are not taken: another extension, a plain .dat, a hidden folder, a dot-named line.
  archive.file("Line01", "20120103", "skip.wav", 10).file("Line01", "20120103", "index.dat", 10);
  archive.file(".cache", "20120103", "hidden.au", 10);
  // The stamp lies 400 days back. Each recording gets its own extra second, so a copy that kept
  // another file's time would not match.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  int n = 0;
  for (const auto& r : recordings) {
    archive.file(r.line, r.day, r.name, r.size);
    // n counts from 1, so the i-th recording is stamped stamp + i seconds.
    fs::last_write_time(h.source / r.line / r.day / pathFromText(r.name), stamp + std::chrono::seconds(++n));
  }
  // The target carries a trailing "/", yet the discs are looked for directly under h.target.
  h.writeSettings({"\"First Day\"=\"01/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "/\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000003", "\"Max Days Per Image\"=dword:00000001",
                   "\"Limit Days\"=dword:00000000", "\"Make inf files\"=dword:00000001",
                   "\"Break at End of Month\"=dword:00000001", "\"Extension\"=\".au\"",
                   "\"Default DVD Size\"=\"4.3\"", "\"Default Blu-ray Size\"=\"23.2\"",
                   "\"Delete Prior\"=dword:00000000"});
  auto& w = h.start();
  // The run finishes before click() returns, so the results can be checked right after it.
  w.findChild<QPushButton*>("BtnStart")->click();

  // The streamed text reads the first box only when the expectation fails, and then there is at
  // least one box.
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.boxes.front().text;
  const std::vector<std::string> discs = {"20120103 to 20120130", "20120215 to 20120229",
                                          "20120301 to 20120331"};
  std::vector<std::string> made;
  // The lock file Start keeps in the target is not a disc, so it is left out of the list.
  for (const auto& e : fs::directory_iterator(h.target))
    if (e.path().filename() != kTargetLockName) made.push_back(pathText(e.path().filename()));
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, discs);

  // n restarts at zero so it lines up again with the seconds given to each recording above.
  n = 0;
  for (const auto& r : recordings) {
    ++n;
    // April is beyond the third disc and is never copied.
    if (r.day >= "20120401") continue;
    // Fixed-width YYYYMMDD strings sort as dates. For example "20120215" is not below "20120201"
    // but is below "20120301", so it goes to discs[1].
    const std::string disc = r.day < "20120201" ? discs[0] : r.day < "20120301" ? discs[1] : discs[2];
    const Path copy = h.target / disc / r.line / r.day / pathFromText(r.name);
    EXPECT_TRUE(ArchiveBuilder::hasPattern(copy, r.size)) << pathText(copy);
    // The copy keeps its source's modification time to the second.
    EXPECT_EQ(fs::last_write_time(copy), stamp + std::chrono::seconds(n)) << pathText(copy);
  }
  EXPECT_FALSE(fs::exists(h.target / discs[0] / "Line01" / "20120103" / "skip.wav"));
  EXPECT_FALSE(fs::exists(h.target / discs[0] / "Line01" / "20120103" / "index.dat"));
  EXPECT_FALSE(fs::exists(h.target / discs[0] / ".cache"));
  // The label gives the disc's days as MM/DD/YYYY, and each line ends in CRLF.
  EXPECT_EQ(fileBytes(h.target / discs[0] / "autorun.inf"),
            "[autorun]\r\nlabel=01/03/2012 to 01/30/2012\r\n");
  // The count is 43: "[autorun]\r\n" is 11 bytes and "label=02/15/2012 to 02/29/2012\r\n" is 6 +
  // 24 + 2 = 32.
  EXPECT_EQ(fileBytes(h.target / discs[1] / "autorun.inf").size(), 43u);

  EXPECT_EQ(w.findChild<QLabel*>("LblStatus")->text(), "Operaton Complete");
  EXPECT_EQ(w.statusBarText(), "Complete and autorun.inf files created");
  // The picker and the saved First Day both move to 04/01/2012, the first day no disc took.
  EXPECT_EQ(w.findChild<QDateEdit*>("MonthCalendar")->date(), QDate(2012, 4, 1));
  EXPECT_NE(h.settingsText().find("\"First Day\"=\"04/01/2012\""), std::string::npos) << h.settingsText();
  EXPECT_TRUE(w.findChild<QPushButton*>("BtnStart")->isEnabled());
}

TEST(RunWindow, CancelInsideTheRunLeavesTheWindowIdleAndCancelled) {
  WindowHarness h;
  ArchiveBuilder archive(h.source);
  for (int d = 1; d <= 20; ++d)
    archive.file("Line01", dayName(2012, 3, static_cast<unsigned>(d)), "a.au", 100);
  h.writeSettings({"\"First Day\"=\"03/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000002"});
  auto& w = h.start();
  auto* start = w.findChild<QPushButton*>("BtnStart");
  auto* cancel = w.findChild<QPushButton*>("BtnCancel");
  // Cancel is pressed from inside the run, at its first pump.
  bool pressed = false;
  // A zero-delay timer fires at the run's first event pump, which happens inside start->click().
  // waitUntil then pumps for up to 5 s until Cancel is enabled.
  QTimer::singleShot(0, &w, [&] {
    WindowHarness::waitUntil([&] { return cancel->isEnabled(); }, 5000);
    cancel->click();
    pressed = true;
    EXPECT_FALSE(start->isEnabled()) << "Start waits until the cancelled run has unwound";
  });
  // The click returns only once the cancelled run has unwound, which is why pressed is already
  // true below.
  start->click();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(w.findChild<QLabel*>("LblStatus")->text(), "Cancelled");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(cancel->isEnabled());
  // A First Day beginning "03/2" would have been saved only after a finished image.
  EXPECT_EQ(h.settingsText().find("\"First Day\"=\"03/2"), std::string::npos) << "no image was completed";
}

// Another run (here the test itself) holds the target: Start says so in an error box naming the
// folder, and the window stays idle with nothing copied.
TEST(RunWindow, ATargetAnotherRunHoldsIsRefusedWithABox) {
  WindowHarness h;
  ArchiveBuilder(h.source).file("Line01", "20120301", "a.au", 100);
  h.writeSettings({"\"First Day\"=\"03/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000001"});
  TargetLock other;
  // The test takes the target's lock first, so the window's run finds it held.
  ASSERT_TRUE(other.tryTake(h.target));
  auto& w = h.start();
  w.findChild<QPushButton*>("BtnStart")->click();

  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].text,
            "Start will not make discs in \"" + pathText(h.target) +
                "\": another run is making discs there. Wait until it has ended, or choose another target "
                "folder.");
  // The refusal leaves the window idle, with Start enabled again.
  EXPECT_TRUE(w.findChild<QPushButton*>("BtnStart")->isEnabled());
  // The refused run did not create the disc folder its one day would have made.
  EXPECT_FALSE(fs::exists(h.target / "20120301 to 20120301"));
}

}  // namespace
}  // namespace halvecor::test

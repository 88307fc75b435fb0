// Start, end to end, through the real window: the discs on disk, the labels, the saved first day and
// the texts the operator reads at the end; Cancel and the close box inside a run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "WindowHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const Path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Recording {
  std::string line, day, name;
  ByteCount size;
};

TEST(RunWindow, ThreeDiscsWithTheMonthBreak) {
  WindowHarness h;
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
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  int n = 0;
  for (const auto& r : recordings) {
    archive.file(r.line, r.day, r.name, r.size);
    fs::last_write_time(h.source / r.line / r.day / pathFromText(r.name), stamp + std::chrono::seconds(++n));
  }
  // What the file system kept of each time (its own resolution), which the copies must carry.
  std::vector<fs::file_time_type> times;
  for (const auto& r : recordings)
    times.push_back(fs::last_write_time(h.source / r.line / r.day / pathFromText(r.name)));
  auto settings = usualSettings(h, "01/01/2012");
  settings[2] = "\"TargetPath\"=\"" + pathText(h.target) + "\\\"";
  settings[4] = "\"DVD's To Make\"=dword:00000003";
  h.writeSettings(settings);
  auto& w = h.start();
  h.click("BtnStart");

  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.boxes.front().text;
  const std::vector<std::string> discs = {"20120103 to 20120130", "20120215 to 20120229",
                                          "20120301 to 20120331"};
  std::vector<std::string> made;
  // The run's own lock file (a dot-name) lies beside the discs.
  for (const auto& e : fs::directory_iterator(h.target))
    if (const auto name = pathText(e.path().filename()); name.front() != '.') made.push_back(name);
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, discs);

  n = 0;
  for (const auto& r : recordings) {
    const auto time = times[static_cast<std::size_t>(n++)];
    if (r.day >= "20120401") continue;
    const std::string disc = r.day < "20120201" ? discs[0] : r.day < "20120301" ? discs[1] : discs[2];
    const Path copy = h.target / disc / r.line / r.day / pathFromText(r.name);
    EXPECT_TRUE(ArchiveBuilder::hasPattern(copy, r.size)) << pathText(copy);
    EXPECT_EQ(fs::last_write_time(copy), time) << pathText(copy);
  }
  EXPECT_FALSE(fs::exists(h.target / discs[0] / "Line01" / "20120103" / "skip.wav"));
  EXPECT_FALSE(fs::exists(h.target / discs[0] / "Line01" / "20120103" / "index.dat"));
  EXPECT_FALSE(fs::exists(h.target / discs[0] / ".cache"));
  EXPECT_EQ(fileBytes(h.target / discs[0] / "autorun.inf"),
            "[autorun]\r\nlabel=01/03/2012 to 01/30/2012\r\n");
  EXPECT_EQ(fileBytes(h.target / discs[1] / "autorun.inf"),
            "[autorun]\r\nlabel=02/15/2012 to 02/29/2012\r\n");
  EXPECT_EQ(fileBytes(h.target / discs[2] / "autorun.inf"),
            "[autorun]\r\nlabel=03/01/2012 to 03/31/2012\r\n");

  EXPECT_EQ(h.text("LblStatus"), "Operaton Complete");
  EXPECT_EQ(w.statusBarText(), "Complete and autorun.inf files created");
  EXPECT_EQ(win32app::pickerDay(h.control("MonthCalendar")), makeDay(2012, 4, 1));
  EXPECT_EQ(h.saved("First Day"), "04/01/2012");
  // The file bar ends full, with its percentage as text.
  EXPECT_EQ(SendMessageW(h.control("ProgressBarFile"), PBM_GETPOS, 0, 0), 100);
  EXPECT_EQ(h.text("ProgressBarFile"), "100%");
  EXPECT_TRUE(h.enabled("BtnStart"));
}

void storeTwentyDays(WindowHarness& h) {
  ArchiveBuilder archive(h.source);
  for (unsigned d = 1; d <= 20; ++d) archive.file("Line01", dayName(2012, 3, d), "a.au", 100);
  auto settings = usualSettings(h, "03/01/2012");
  settings[4] = "\"DVD's To Make\"=dword:00000002";
  settings[8] = "\"Break at End of Month\"=dword:00000000";
  h.writeSettings(settings);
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

// Verify Disc: discs made by Start checked against their manifests, busy and cancelled as a run is,
// writing and saving nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "model/VerifyText.h"
#include "support/FolderSnapshot.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Each name runs from the first to the last day that has a recording in its month in the archive
// SetUp builds; disc(i) joins one to the target, and results are expected in this order.
const std::vector<std::string> kDiscs{"20120103 to 20120130", "20120215 to 20120229", "20120301 to 20120331"};

// Three discs made by Start, one per month, with their manifests.
struct VerifyDiscTest : ::testing::Test {
  ModelHarness h;
  // m is bound to h.model, so it must stay declared after h.
  MainModel& m = h.model;

  void SetUp() override {
    // January gets 3 files and February and March 2 each, the counts the OK lines expect; c.au is
    // 300000 bytes so a byte at 150000 can be changed later.
    h.archive.file("Line01", "20120103", "a.au", 70000)
        .file("Line02", "20120103", "b.au", 1)
        .file("Line01", "20120130", "CallNotes.dat", 12)
        .file("Line02", "20120215", "c.au", 300000)
        .file("Line02", "20120229", "d e.au", 5)
        .file("Line01", "20120301", "e.au", 2048)
        .file("Line02", "20120331", "f.xml", 10);
    // Starting on 1 January with three images to make gives one disc per month, January to March.
    m.params.MonthCalendar = makeDay(2012, 1, 1);
    m.params.ImagesToMake = 3;
    // Checksum files give each disc the SHA256SUMS manifest that Verify Disc checks against.
    m.params.MakeChecksumFiles = true;
    ASSERT_EQ(m.BtnStartClick(), RunEnd::Complete) << h.view.statusLine;
    // A fresh view leaves only what verification shows, so results, status lines and pump counts
    // in each test come from Verify alone.
    h.view = RecorderView{};
    // Taken after Start has saved, so a later difference can only come from a check.
    commitsBefore = h.store.commits;
  }
  Path disc(std::size_t i) const { return h.target / kDiscs[i]; }

  int commitsBefore = 0;
};

TEST_F(VerifyDiscTest, ThreeMadeDiscsAreWholeAndADamagedOneListsWhatIsWrong) {
  const auto before = snapshot(h.target);
  std::vector<bool> busyAtPumps;
  // Records busy at every pump, to show the view is busy while the check runs.
  h.view.onPump = [&](int) { busyAtPumps.push_back(h.view.busy); };
  EXPECT_EQ(m.BtnVerifyClick(h.target), VerifyEnd::Complete);
  ASSERT_EQ(h.view.verifyResults.size(), 1u);
  EXPECT_EQ(
      h.view.verifyResults[0],
      (std::vector<std::string>{pathText(disc(0)) + ": OK (3 files)", pathText(disc(1)) + ": OK (2 files)",
                                pathText(disc(2)) + ": OK (2 files)", "All 3 discs are whole"}));
  EXPECT_EQ(h.view.statusBar, "All 3 discs are whole");
  // Every disc is named in turn, for example the first as "Checking disc 1 of 3: 20120103 to
  // 20120130".
  for (std::size_t i = 0; i < kDiscs.size(); ++i) {
    const std::string named = "Checking disc " + std::to_string(i + 1) + " of 3: " + kDiscs[i];
    EXPECT_NE(std::find(h.view.statusLines.begin(), h.view.statusLines.end(), named),
              h.view.statusLines.end())
        << named;
  }
  EXPECT_EQ(h.view.totalProgress, 100.0);
  ASSERT_FALSE(busyAtPumps.empty());
  EXPECT_TRUE(busyAtPumps.front());
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "");
  EXPECT_FALSE(m.Run.RunActive || m.Run.Verifying);

  // The second disc damaged: a recording changed, one gone, one that was never on it.
  const Path day = disc(1) / "Line02";
  {
    // Opened for reading and writing so the file is not truncated and keeps its length, with just
    // one byte changed.
    std::fstream changed(day / "20120215" / "c.au", std::ios::binary | std::ios::in | std::ios::out);
    changed.seekp(150000);
    changed.put('\x7f');
  }
  fs::remove(day / "20120229" / "d e.au");
  std::ofstream(day / "20120229" / "extra.au") << "x";
  const auto damaged = snapshot(h.target);
  // Results accumulate: this call adds a second listing instead of replacing the first.
  EXPECT_EQ(m.BtnVerifyClick(disc(1)), VerifyEnd::NotWhole);
  ASSERT_EQ(h.view.verifyResults.size(), 2u);
  EXPECT_EQ(h.view.verifyResults[1],
            (std::vector<std::string>{pathText(disc(1)) + ": NOT WHOLE", "  changed: Line02/20120215/c.au",
                                      "  missing: Line02/20120229/d e.au",
                                      "  not listed: Line02/20120229/extra.au", "The disc is NOT WHOLE"}));
  EXPECT_EQ(h.view.statusBar, "The disc is NOT WHOLE");

  // Checking the whole target again counts the one damaged disc among three.
  EXPECT_EQ(m.BtnVerifyClick(h.target), VerifyEnd::NotWhole);
  EXPECT_EQ(h.view.verifyResults.back().back(), "1 of 3 discs is NOT WHOLE");
  EXPECT_EQ(snapshot(h.target), damaged) << "the check writes nothing";
  EXPECT_NE(damaged, before);
  EXPECT_EQ(h.store.commits, commitsBefore) << "the check saves nothing";
}

// A folder that holds no disc is never taken for a whole one.
TEST_F(VerifyDiscTest, AFolderWithoutADiscIsNotWhole) {
  // Holds no SHA256SUMS, so there is nothing to call whole.
  const Path empty = h.dir / "empty";
  fs::create_directories(empty);
  EXPECT_EQ(m.BtnVerifyClick(empty), VerifyEnd::NotWhole);
  ASSERT_EQ(h.view.verifyResults.size(), 1u);
  EXPECT_EQ(h.view.verifyResults[0],
            (std::vector<std::string>{pathText(empty) + ": NOT WHOLE",
                                      "  no manifest: the disc has no SHA256SUMS to check its files against",
                                      "The disc is NOT WHOLE"}));
}

// Cancel between the discs: idle at once, "Cancelled" once the check has unwound, and no listing.
TEST_F(VerifyDiscTest, CancelMidwayGoesIdleAndListsNothing) {
  const auto before = snapshot(h.target);
  bool pressed = false;
  // Cancel is pressed once, at the first pump after disc 2 is named, while the check is still
  // inside its loop.
  h.view.onPump = [&](int) {
    if (pressed || !h.view.statusLine.starts_with("Checking disc 2 of 3")) return;
    pressed = true;
    m.BtnCancelClick();
    EXPECT_FALSE(h.view.busy);
    EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
    // RunActive stays set until BtnVerifyClick returns, keeping other commands out.
    EXPECT_TRUE(m.Run.RunActive) << "nothing else begins until the check has unwound";
  };
  EXPECT_EQ(m.BtnVerifyClick(h.target), VerifyEnd::Cancelled);
  EXPECT_TRUE(pressed);
  // "Operation Cancelled." gives way to "Cancelled" once the check has unwound.
  EXPECT_EQ(h.view.statusLine, "Cancelled");
  EXPECT_EQ(h.view.statusBar, "");
  EXPECT_TRUE(h.view.verifyResults.empty());
  EXPECT_FALSE(h.view.busy || h.view.waitCursor);
  EXPECT_FALSE(m.Run.RunActive || m.Run.Verifying);
  EXPECT_EQ(snapshot(h.target), before);
}

TEST_F(VerifyDiscTest, NoFolderOrAnotherCommandRunningChecksNothing) {
  // std::nullopt stands for no folder chosen.
  EXPECT_EQ(m.BtnVerifyClick(std::nullopt), VerifyEnd::NotStarted);
  // Setting RunActive by hand acts as another command running; zero pumps shows the check never
  // began.
  m.Run.RunActive = true;
  EXPECT_EQ(m.BtnVerifyClick(h.target), VerifyEnd::NotStarted);
  EXPECT_EQ(h.view.pumps, 0);
  EXPECT_TRUE(h.view.verifyResults.empty());
}

TEST(VerifyText, NamesTheDiscAndSaysWhetherEveryDiscIsWhole) {
  VerifyProgress p;
  p.disc = 2;
  p.discs = 3;
  p.folder = Path("discs") / "20120301 to 20120331";
  EXPECT_EQ(verifyStatusText(p), "Checking disc 2 of 3: 20120301 to 20120331");
  // A root path has no last folder name, so the whole path is expected in the text.
  p.folder = fs::current_path().root_path();  // a drive: named in full
  EXPECT_EQ(verifyStatusText(p), "Checking disc 2 of 3: " + pathText(p.folder));

  struct Case {
    std::size_t discs, notWhole;
    const char* text;
  };
  // The wording turns on both counts: "is" with one disc not whole, "are" with three, and one disc
  // alone is "The disc".
  for (const Case& c : {Case{1, 0, "The disc is whole"}, Case{1, 1, "The disc is NOT WHOLE"},
                        Case{3, 0, "All 3 discs are whole"}, Case{3, 1, "1 of 3 discs is NOT WHOLE"},
                        Case{3, 3, "3 of 3 discs are NOT WHOLE"}})
    EXPECT_EQ(verifySummaryText(c.discs, c.notWhole), c.text) << c.discs << " " << c.notWhole;
}

}  // namespace
}  // namespace halvecor::test

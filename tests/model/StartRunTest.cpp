#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "discs/DiscMark.h"
#include "discs/FileCopier.h"
#include "settings/FirstDay.h"
#include "support/ModelHarness.h"
#include "support/ScopedEnv.h"
#include "support/TestLocales.h"
#include "util/Formats.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr ByteCount kGiB = ByteCount{1} << 30;

// A Start on the harness's archive, "today" being 20 April 2012.
struct StartRunTest : ::testing::Test {
  ModelHarness h;
  MainModel& m = h.model;

  void SetUp() override {
    m.params.MonthCalendar = makeDay(2012, 3, 15);
    m.params.ImagesToMake = 1;
    m.params.GbPerImage = 4.3;
    m.params.MakeInfFiles = true;
    m.params.BreakAtEndOfMonth = true;
  }

  std::size_t countOf(const std::vector<std::string>& texts, std::string_view text) const {
    return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), text));
  }
  bool scanned() const { return countOf(h.view.statusLines, "Searching for files...") > 0; }
  std::vector<std::string> images() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h.target, ec))
      if (e.is_directory()) names.push_back(pathText(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
  Path copied(const std::string& image, const std::string& line, const std::string& day,
              const std::string& name) const {
    return h.target / image / line / day / name;
  }
};

// --- the space check ---------------------------------------------------------------------------

struct SpaceCase {
  const char* name;
  bool deletePrior;
  ByteCount size, free;
  int images;
  double gb;
  std::optional<RecorderView::Box> box;  // the one box shown, answered No
  bool runs;
};

void PrintTo(const SpaceCase& c, std::ostream* os) {
  *os << c.name;
}

class SpaceCheck : public StartRunTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceCheck, AsksOrRefusesBeforeGoingBusy) {
  const SpaceCase& c = GetParam();
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  m.params.DeletePrior = c.deletePrior;
  m.params.ImagesToMake = c.images;
  m.params.GbPerImage = c.gb;
  h.disk = {c.size, c.free};
  h.view.yesAnswers = {false};

  m.BtnStartClick();

  // Only the starting date has been shown when the check ends the command (the plan replaces it).
  if (!c.runs) EXPECT_EQ(h.view.dateRange, "Starting Date: 03/15/2012");
  ASSERT_EQ(h.view.boxes.size(), c.box ? 1u : 0u);
  if (c.box) {
    EXPECT_EQ(h.view.boxes[0].kind, c.box->kind);
    EXPECT_EQ(h.view.boxes[0].text, c.box->text);
  }
  EXPECT_EQ(scanned(), c.runs);
  EXPECT_EQ(h.view.statusLine, c.runs ? "Operaton Complete" : "");
  EXPECT_FALSE(h.view.busy);
}

const RecorderView::Box kNotEnough{RecorderView::Box::Error,
                                   "There is not enough free space on the target path."};
const RecorderView::Box kAskFree{RecorderView::Box::Warning,
                                 "There is not enough free space to make the requested DVD sources.\n"
                                 "Adjust the amount and continue?"};
const RecorderView::Box kAskDisk{RecorderView::Box::Warning,
                                 "The disk is not big enough to make the requested DVD sources.\n"
                                 "Adjust the amount and continue?"};

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceCheck,
    ::testing::Values(
        SpaceCase{"RequiredEqualsFree", false, 100 * kGiB, 2 * kGiB, 2, 1.0, std::nullopt, true},
        SpaceCase{"NinetyNineBytesFree", false, 100 * kGiB, 99, 1, 4.3, kNotEnough, false},
        SpaceCase{"HundredBytesFree", false, 100 * kGiB, 100, 1, 4.3, kAskFree, false},
        SpaceCase{"UnreadableDriveWithDelete", true, -1, -1, 1, 4.3, kAskDisk, false},
        SpaceCase{"UnreadableDriveWithoutDelete", false, -1, -1, 1, 4.3, kNotEnough, false},
        // With delete the drive's size counts; the loop then needs one image's space free.
        SpaceCase{"DeleteCountsTheDriveSize", true, 10 * kGiB, 5 * kGiB, 2, 4.3, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- adjust mode and running out of space ------------------------------------------------------

// 20 GB free, 4.3 GB per image, 10 requested: the count becomes 4 before the first image and is lowered
// again before each later image whose required bytes pass the free space, which shrinks by one image
// per image made.
TEST_F(StartRunTest, AdjustModeLowersTheCountAsTheFreeSpaceShrinks) {
  for (unsigned month = 1; month <= 4; ++month)
    h.archive.file("Line01", dayName(2012, month, 5), "a.au", 100);
  m.params.MonthCalendar = makeDay(2012, 1, 1);
  m.params.ImagesToMake = 10;
  h.disk = {100 * kGiB, 20 * kGiB};
  std::vector<int> counts;
  h.view.onPump = [&](int) {
    h.disk.TargetDiskFree = 20 * kGiB - static_cast<ByteCount>(images().size()) * bytesPerImage(4.3);
    if (counts.empty() || counts.back() != m.params.ImagesToMake) counts.push_back(m.params.ImagesToMake);
  };

  m.BtnStartClick();

  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree.text});
  EXPECT_EQ(counts, (std::vector<int>{10, 4, 3, 2}));
  EXPECT_EQ(images(), (std::vector<std::string>{"20120105 to 20120105", "20120205 to 20120205",
                                                "20120305 to 20120305"}));
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

TEST_F(StartRunTest, AdjustModeWithLessThanOneImageFreeStopsBeforeCopying) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  h.disk = {100 * kGiB, kGiB};
  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree.text});
  EXPECT_EQ(h.view.statusLine, "Out of space. Operation Stopped.");
  EXPECT_FALSE(h.view.busy);
  EXPECT_FALSE(scanned());
  EXPECT_TRUE(images().empty());
}

// How Start ended, as the windows learn it (beside the texts the operator reads).
TEST(StartRunEnd, EachWayAStartEndsIsToldAsAValue) {
  struct Case {
    const char* what;
    std::function<void(ModelHarness&)> prepare;
    RunEnd end;
  };
  const std::vector<Case> cases{
      {"complete", [](ModelHarness&) {}, RunEnd::Complete},
      {"the space question answered No",
       [](ModelHarness& h) {
         h.disk = {100 * kGiB, kGiB};
         h.view.yesAnswers = {false};
       },
       RunEnd::NotStarted},
      {"out of space",
       [](ModelHarness& h) {
         h.disk = {100 * kGiB, kGiB};
       },
       RunEnd::OutOfSpace},
      {"cancelled",
       [](ModelHarness& h) {
         h.view.onPump = [&h](int) {
           if (h.view.statusLine == "Searching for files..." && !h.model.Run.Cancelled)
             h.model.BtnCancelClick();
         };
       },
       RunEnd::Cancelled},
  };
  for (const Case& c : cases) {
    ModelHarness h;
    h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
    h.model.params.MonthCalendar = makeDay(2012, 3, 15);
    h.model.params.GbPerImage = 4.3;
    c.prepare(h);
    EXPECT_EQ(h.model.BtnStartClick(), c.end) << c.what;
  }
}

// --- deleting the previous jobs ----------------------------------------------------------------

TEST_F(StartRunTest, DeletePriorRemovesTheOldImagesFirst) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  ArchiveBuilder(h.target / "20110101 to 20110131").any("old.au", 10);
  m.params.DeletePrior = true;
  m.BtnStartClick();
  EXPECT_EQ(countOf(h.view.statusLines, "Deleting previous jobs"), 1u);
  EXPECT_EQ(images(), std::vector<std::string>{"20120315 to 20120315"});
}

TEST_F(StartRunTest, DeletePriorWithTheTargetMissingDeletesNothing) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  m.params.DeletePrior = true;
  m.BtnStartClick();
  EXPECT_EQ(countOf(h.view.statusLines, "Deleting previous jobs"), 0u);
  EXPECT_EQ(images(), std::vector<std::string>{"20120315 to 20120315"});
}

// A link in the target, wherever it lies and whatever it points at, is removed as a link: the archive
// and every other folder it reaches keep what they hold. (A system without links leaves those rows
// out.)
TEST_F(StartRunTest, DeletePriorRemovesLinksNeverWhatTheyPointAt) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  const Path outside = h.dir / "outside";
  ArchiveBuilder(outside).any("keep/precious.au", 64).any("single.xml", 8);
  ArchiveBuilder(h.target / "20110101 to 20110131" / "Line01" / "20110101").any("old.au", 10);
  struct Link {
    Path at, to;
    bool folder;
  };
  const std::vector<Link> links = {
      {h.target / "archive link", h.source, true},
      {h.target / "outside link", outside, true},
      {h.target / "20110101 to 20110131" / "Line01" / "day link", outside / "keep", true},
      {h.target / "file link", outside / "single.xml", false},
      {h.target / "dangling", h.dir / "nowhere", false},
  };
  for (const auto& link : links) {
    std::error_code ec;
    if (link.folder)
      fs::create_directory_symlink(link.to, link.at, ec);
    else
      fs::create_symlink(link.to, link.at, ec);
    if (ec) GTEST_SKIP() << "no links here: " << ec.message();
  }
  m.params.DeletePrior = true;
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_TRUE(h.view.boxes.empty()) << h.view.boxes[0].text;
  EXPECT_EQ(images(), std::vector<std::string>{"20120315 to 20120315"});
  for (const auto& link : links) EXPECT_FALSE(fs::exists(fs::symlink_status(link.at))) << pathText(link.at);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.source / "Line01" / dayName(2012, 3, 15) / "a.au", 100));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "keep" / "precious.au", 64));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "single.xml", 8));
}

// The target folder of "Delete Old Files First" is never a root, the home folder or the archive: Start
// refuses with a box naming the folder, and nothing is deleted.
struct RefusedCase {
  const char* name;
  const char* why;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
  *os << c.name;
}

class RefusedDelete : public StartRunTest, public ::testing::WithParamInterface<RefusedCase> {
 protected:
  Path home = h.dir / "home";
  ScopedEnv homeEnv{"HOME", pathText(home)};
  ScopedEnv profileEnv{"USERPROFILE", pathText(home)};
};

TEST_P(RefusedDelete, StartRefusesAndDeletesNothing) {
  const std::string which = GetParam().name;
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  ArchiveBuilder(home).any("mine.txt", 3);
  const Path folder = which == "Source"         ? h.source
                      : which == "HoldsSource"  ? h.dir.path()
                      : which == "InsideSource" ? h.source / "Line01"
                                                : home;
  m.params.TargetPath = folder;
  m.params.DeletePrior = true;

  m.BtnStartClick();

  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_NE(h.view.boxes[0].text.find("\"" + pathText(folder) + "\""), std::string::npos)
      << h.view.boxes[0].text;
  EXPECT_NE(h.view.boxes[0].text.find(GetParam().why), std::string::npos) << h.view.boxes[0].text;
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.source / "Line01" / dayName(2012, 3, 15) / "a.au", 100));
  EXPECT_TRUE(fs::exists(home / "mine.txt"));
  EXPECT_FALSE(scanned());
  EXPECT_FALSE(h.view.busy);
}

INSTANTIATE_TEST_SUITE_P(Folders, RefusedDelete,
                         ::testing::Values(RefusedCase{"Source", "the source folder"},
                                           RefusedCase{"HoldsSource",
                                                       "a folder that holds the source folder"},
                                           RefusedCase{"InsideSource", "a folder inside the source folder"},
                                           RefusedCase{"Home", "your home folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the image loop and completion -------------------------------------------------------------

TEST_F(StartRunTest, EachImageMovesTheCalendarAndSavesTheNextFirstDay) {
  h.archive.file("Line01", dayName(2012, 1, 10), "a.au", 100)
      .file("Line01", dayName(2012, 2, 10), "b.au", 100);
  m.params.MonthCalendar = makeDay(2012, 1, 1);
  m.params.ImagesToMake = 2;
  m.BtnStartClick();
  EXPECT_EQ(images(), (std::vector<std::string>{"20120110 to 20120110", "20120210 to 20120210"}));
  EXPECT_EQ(m.params.MonthCalendar, makeDay(2012, 2, 11));
  EXPECT_EQ(m.params.FirstDay, "02/11/2012");
  EXPECT_EQ(h.store.string("First Day"), "02/11/2012");
  EXPECT_EQ(countOf(h.view.statusLines, "Ready for DVD"), 2u);
  EXPECT_EQ(h.view.statusBar, "Complete and autorun.inf files created");
  EXPECT_TRUE(fs::exists(h.target / "20120210 to 20120210" / "autorun.inf"));
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_FALSE(h.view.busy);
  EXPECT_FALSE(m.Run.RunActive);
}

// Three images asked for, the calendar the day before yesterday: the image takes that day, the
// calendar shows yesterday, and the loop ends without another pass.
TEST_F(StartRunTest, TheLoopEndsOnceTheNextFirstDayIsYesterday) {
  h.archive.file("Line01", dayName(2012, 4, 18), "a.au", 100);
  m.params.MonthCalendar = makeDay(2012, 4, 18);
  m.params.ImagesToMake = 3;
  m.BtnStartClick();
  EXPECT_EQ(countOf(h.view.statusLines, "Searching for files..."), 1u);
  EXPECT_EQ(m.params.MonthCalendar, makeDay(2012, 4, 19));
  EXPECT_EQ(images(), std::vector<std::string>{"20120418 to 20120418"});
}

// A pass with no day to plan leaves the calendar where it was and saves no first day.
TEST_F(StartRunTest, APassWithNothingToPlanLeavesTheCalendar) {
  h.archive.file("Line01", dayName(2012, 4, 1), "a.au", 100);
  m.params.MonthCalendar = makeDay(2012, 4, 10);
  m.params.FirstDay = "04/10/2012";
  m.params.ImagesToMake = 2;
  m.BtnStartClick();
  EXPECT_EQ(m.params.MonthCalendar, makeDay(2012, 4, 10));
  EXPECT_EQ(m.params.FirstDay, "04/10/2012");
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
  EXPECT_TRUE(images().empty());
  EXPECT_EQ(h.view.statusBar, "Complete");
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

// A calendar still before 1990 at the end of a run moves to today. The day is stored in the form
// the next start reads first, so under a day/month/year locale a day of 12 or less comes back as
// itself and not with day and month swapped.
TEST(StartRunBefore1990, TheCalendarMovesToTodayAndReadsBackAsToday) {
  struct Case {
    LocaleFormat locale;
    Day today;
    const char* stored;
  };
  for (const auto& c : {Case{germanLocale(), makeDay(2024, 3, 5), "03.05.2024"},
                        Case{dayFirstSlashLocale(), makeDay(2024, 12, 1), "12/01/2024"}}) {
    ModelHarness h(c.locale);
    h.clock.set(c.today);
    h.model.params.MonthCalendar = makeDay(1989, 12, 1);
    h.model.params.FirstDay = format::date(h.model.params.MonthCalendar, c.locale);
    h.model.BtnStartClick();
    EXPECT_EQ(h.model.params.MonthCalendar, c.today);
    EXPECT_EQ(h.model.params.FirstDay, c.stored);
    h.model.FormCloseQuery();
    EXPECT_EQ(h.store.string("First Day"), c.stored);
    // As the next start reads it.
    EXPECT_EQ(readFirstDay(c.stored, c.locale), c.today) << c.stored;
  }
}

TEST_F(StartRunTest, NoLinesIsSaidForEveryImageAndTheRunCompletes) {
  m.params.ImagesToMake = 2;
  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), (std::vector<std::string>{"No lines found", "No lines found"}));
  EXPECT_EQ(h.view.statusBar, "Complete");
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

TEST_F(StartRunTest, WithoutAutorunFilesTheStatusBarKeepsItsText) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  m.params.MakeInfFiles = false;
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusBars.back(), "");
  EXPECT_EQ(countOf(h.view.statusBars, "Complete"), 0u);
  EXPECT_FALSE(fs::exists(h.target / "20120315 to 20120315" / "autorun.inf"));
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

// --- cancel ------------------------------------------------------------------------------------

struct CancelRun : StartRunTest {
  std::string d1 = dayName(2012, 3, 15), d2 = dayName(2012, 3, 16), d3 = dayName(2012, 3, 17);
  std::string image = "20120315 to 20120317";
  void SetUp() override {
    StartRunTest::SetUp();
    h.archive.file("Line01", d1, "a.au", 3000).file("Line01", d2, "b.au", ByteCount{4} << 20);
    h.archive.file("Line01", d3, "c.au", 3000).file("Line02", d1, "z.au", 10);
  }
  std::string copying(const std::string& day, const std::string& name) const {
    return "Copying " + pathText(h.source / "Line01" / day / name);
  }
  void expectCancelledAfter(const std::vector<std::string>& present, const std::vector<std::string>& absent) {
    EXPECT_EQ(h.view.statusLine, "Cancelled");
    EXPECT_EQ(h.view.statusBar, "");
    EXPECT_FALSE(h.view.busy);
    EXPECT_FALSE(m.Run.RunActive);
    EXPECT_GE(countOf(h.view.statusLines, "Operation Cancelled."), 1u);
    EXPECT_EQ(h.store.string("First Day"), std::nullopt);
    EXPECT_FALSE(fs::exists(h.target / image / "autorun.inf"));
    for (const auto& name : present) EXPECT_TRUE(fs::exists(h.target / image / name)) << name;
    for (const auto& name : absent) EXPECT_FALSE(fs::exists(h.target / image / name)) << name;
  }
};

TEST_F(CancelRun, DuringTheScanTheWindowIsIdleAtOnce) {
  bool pressed = false;
  h.view.onPump = [&](int) {
    if (pressed || h.view.statusLine != "Searching for files...") return;
    pressed = true;
    m.BtnCancelClick();
    EXPECT_FALSE(h.view.busy);
    EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
  };
  m.BtnStartClick();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(h.view.boxes.empty()) << "a cut-short scan is not \"No lines found\"";
  EXPECT_TRUE(images().empty());
  EXPECT_EQ(h.view.statusLine, "Cancelled");
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

TEST_F(CancelRun, BetweenFilesNoFurtherFileIsCopied) {
  const Path first = copied(image, "Line01", d1, "a.au");
  bool pressed = false;
  h.view.onPump = [&](int) {
    if (pressed || m.Run.CopyInProgress || !fs::exists(first)) return;
    pressed = true;
    m.BtnCancelClick();
    EXPECT_FALSE(h.view.busy);
  };
  m.BtnStartClick();
  ASSERT_TRUE(pressed);
  expectCancelledAfter({"Line01/" + d1 + "/a.au"}, {"Line01/" + d2, "Line02"});
}

TEST_F(CancelRun, DuringAFileThatFileIsCompletedFirst) {
  bool pressed = false;
  h.view.onPump = [&](int) {
    if (pressed || !m.Run.CopyInProgress || h.view.statusBar != copying(d2, "b.au")) return;
    pressed = true;
    m.BtnCancelClick();
    EXPECT_TRUE(h.view.busy);
    EXPECT_EQ(h.view.statusLine, "Completing current file copy...");
    EXPECT_EQ(h.view.statusBar, "Completing current file copy...");
  };
  m.BtnStartClick();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(copied(image, "Line01", d2, "b.au"), ByteCount{4} << 20));
  expectCancelledAfter({"Line01/" + d1 + "/a.au"}, {"Line01/" + d3, "Line02"});
  const auto& lines = h.view.statusLines;
  const auto completing = std::find(lines.begin(), lines.end(), "Completing current file copy...");
  EXPECT_NE(std::find(completing, lines.end(), "Operation Cancelled."), lines.end());
}

// A disc cut short keeps its being-made mark: no label goes into it, and the next run from its first
// day removes it before it makes the disc again, whatever the disc's last day is now.
TEST_F(CancelRun, AnUnfinishedDiscIsMarkedUnlabelledAndMadeAgainFromItsFirstDay) {
  bool pressed = false;
  h.view.onPump = [&](int) {
    if (pressed || m.Run.CopyInProgress || !fs::exists(copied(image, "Line01", d1, "a.au"))) return;
    pressed = true;
    m.BtnCancelClick();
  };
  m.BtnStartClick();
  ASSERT_TRUE(pressed);
  EXPECT_TRUE(isBeingMade(h.target / image));
  m.BtnMakeInfClick();
  EXPECT_EQ(h.view.statusBar, "No autorun.inf files to make");
  EXPECT_FALSE(fs::exists(h.target / image / "autorun.inf"));

  h.view.onPump = nullptr;
  h.archive.file("Line01", dayName(2012, 3, 18), "d.au", 100);
  m.BtnStartClick();
  const std::string remade = "20120315 to 20120318";
  EXPECT_EQ(images(), std::vector<std::string>{remade});
  EXPECT_FALSE(isBeingMade(h.target / remade));
  EXPECT_TRUE(fs::exists(h.target / remade / "autorun.inf"));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(copied(remade, "Line01", d2, "b.au"), ByteCount{4} << 20));
  EXPECT_EQ(h.store.string("First Day"), "03/19/2012");
}

// A Cancel at any pump of the search for the next disc's days leaves the disc just made as it was
// finished: no mark back in it, its manifest kept, and the first day saved past it stands. Each pump
// from "Ready for DVD" to the second disc's copy gets its own run.
TEST(CancelWhileSearching, TheNextDiscsDaysLeaveTheDiscJustMadeFinished) {
  const std::string finished = "20120330 to 20120330";
  int cancelledSearches = 0;
  for (int at = 1;; ++at) {
    ModelHarness h;
    h.clock.set(makeDay(2012, 4, 5));  // a short search for the second disc
    MainModel& m = h.model;
    m.params.MonthCalendar = makeDay(2012, 3, 30);
    m.params.ImagesToMake = 2;
    m.params.BreakAtEndOfMonth = true;
    m.params.MakeChecksumFiles = true;
    h.archive.file("Line01", dayName(2012, 3, 30), "a.au", 3000).file("Line02", dayName(2012, 3, 30), "z.au", 10);
    h.archive.file("Line01", dayName(2012, 4, 2), "b.au", 100).file("Line02", dayName(2012, 4, 3), "c.au", 100);
    int sinceReady = 0;
    bool searching = false;
    std::ptrdiff_t copiesBegun = 0;
    h.view.onPump = [&](int) {
      if (sinceReady == 0 && h.view.statusLine != "Ready for DVD") return;
      if (++sinceReady != at) return;
      searching = h.view.statusLine == "Searching for files...";
      copiesBegun = std::count(h.view.statusLines.begin(), h.view.statusLines.end(), "Copying files...");
      m.BtnCancelClick();
    };
    const RunEnd end = m.BtnStartClick();
    ASSERT_GT(sinceReady, 0) << "the first disc was never ready";
    if (sinceReady < at) break;  // every pump of the second disc's search has had its Cancel
    EXPECT_EQ(end, RunEnd::Cancelled) << "pump " << at;
    EXPECT_FALSE(isBeingMade(h.target / finished)) << "pump " << at;
    EXPECT_TRUE(std::filesystem::is_regular_file(h.target / finished / "SHA256SUMS")) << "pump " << at;
    EXPECT_EQ(h.store.string("First Day"), "03/31/2012") << "pump " << at;
    if (searching) ++cancelledSearches;
    if (copiesBegun > 1) break;  // the second disc's copy had begun: past the search
  }
  EXPECT_GT(cancelledSearches, 4);
}

// --- sources that change after the plan --------------------------------------------------------

// The plan counted a.au (3000 bytes) and b.au (5000) in Line01 and z.au (10) in Line02 on 15 March;
// then, before the copy, a file changes. The disc must not be taken as finished: the run ends with an
// error, the disc keeps its mark and gets no label, no first day is saved, and the disc never holds
// more than the plan counted.
struct ChangeCase {
  const char* name;
  std::function<void(const Path& line01Day)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangedAfterThePlan : public StartRunTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangedAfterThePlan, EndsTheRunAndLeavesTheDiscUnfinished) {
  const std::string day = dayName(2012, 3, 15), image = "20120315 to 20120315";
  h.archive.file("Line01", day, "a.au", 3000)
      .file("Line01", day, "b.au", 5000)
      .file("Line02", day, "z.au", 10);
  bool changed = false;
  h.view.onPump = [&](int) {
    if (changed || h.view.statusLine != "Copying files...") return;
    changed = true;
    GetParam().change(h.source / "Line01" / day);
  };

  try {
    m.BtnStartClick();
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_NE(std::string(e.what()).find("changed while"), std::string::npos) << e.what();
  }
  ASSERT_TRUE(changed);
  EXPECT_TRUE(isBeingMade(h.target / image));
  EXPECT_FALSE(fs::exists(h.target / image / "autorun.inf"));
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.source / "Line01" / day / "a.au", 3000));
  ByteCount onDisc = 0;
  for (const auto& e : fs::recursive_directory_iterator(h.target / image))
    if (e.is_regular_file() && e.path().filename() != kBeingMadeName)
      onDisc += static_cast<ByteCount>(e.file_size());
  EXPECT_LE(onDisc, 8010);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedAfterThePlan,
    ::testing::Values(
        ChangeCase{"Grown", [](const Path& d) { ArchiveBuilder::writePatternFile(d / "b.au", 9000); }},
        ChangeCase{"Truncated", [](const Path& d) { ArchiveBuilder::writePatternFile(d / "b.au", 1000); }},
        ChangeCase{"Removed", [](const Path& d) { fs::remove(d / "b.au"); }},
        ChangeCase{"Added", [](const Path& d) { ArchiveBuilder::writePatternFile(d / "c.au", 4000); }},
        ChangeCase{"GrownInAnotherLine",
                   [](const Path& d) {
                     ArchiveBuilder::writePatternFile(
                         d.parent_path().parent_path() / "Line02" / d.filename() / "z.au", 20000);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- one run per target, never the archive -----------------------------------------------------

// A second run on the same target while the first copies (another window, or the command line) is
// refused at once with a box naming the folder, deletes nothing even with "Delete Old Files First",
// and can run once the first has ended.
TEST_F(StartRunTest, ASecondRunOnTheSameTargetIsRefusedAtOnce) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", ByteCount{4} << 20);
  ModelHarness second;
  second.model.params = m.params;
  second.model.params.DeletePrior = true;
  bool tried = false;
  h.view.onPump = [&](int) {
    if (tried || !m.Run.CopyInProgress) return;
    tried = true;
    second.model.BtnStartClick();
  };
  m.BtnStartClick();

  ASSERT_TRUE(tried);
  ASSERT_EQ(second.view.boxes.size(), 1u);
  EXPECT_EQ(second.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_EQ(second.view.boxes[0].text,
            "Start will not make discs in \"" + pathText(h.target) +
                "\": another run is making discs there. Wait until it has ended, or choose another target "
                "folder.");
  EXPECT_EQ(second.view.statusLines, std::vector<std::string>{});
  EXPECT_FALSE(second.view.busy);
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_TRUE(ArchiveBuilder::hasPattern(
      copied("20120315 to 20120315", "Line01", dayName(2012, 3, 15), "a.au"), ByteCount{4} << 20));

  second.model.BtnStartClick();
  EXPECT_EQ(second.view.boxes.size(), 1u);
  EXPECT_EQ(second.view.statusLine, "Operaton Complete");
}

// Discs made in the archive would be taken for lines and labels would land in the recorder's folders:
// Start refuses the source folder as its target with or without "Delete Old Files First", and so does
// "Make Inf Only".
TEST_F(StartRunTest, TheSourceFolderIsNeverTheTarget) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  const std::string refusal = "Start will not make discs in \"" + pathText(h.source) +
                              "\": it is the source folder. Choose another target folder.";
  m.params.TargetPath = h.source;
  for (const bool deletePrior : {false, true}) {
    m.params.DeletePrior = deletePrior;
    m.BtnStartClick();
  }
  m.BtnMakeInfClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>(3, refusal));
  EXPECT_FALSE(scanned());
  EXPECT_EQ(h.view.statusBar, "");
  std::vector<std::string> inSource;
  for (const auto& e : fs::recursive_directory_iterator(h.source)) {
    const auto relative = e.path().lexically_relative(h.source).generic_u8string();
    inSource.emplace_back(relative.begin(), relative.end());
  }
  std::sort(inSource.begin(), inSource.end());
  EXPECT_EQ(inSource, (std::vector<std::string>{"Line01", "Line01/20120315", "Line01/20120315/a.au"}));
}

// The copier pumps while its helper opens the source; a Cancel before that open is seen still
// waits for the file's end. The open here is one that is never seen: the file goes away just before
// its copy.
TEST_F(CancelRun, AtTheVeryStartOfAFileThatFileIsStillAwaited) {
  const Path gone = h.source / "Line01" / d2 / "b.au";
  int pumpsOnFile = 0;
  bool pressed = false;
  h.view.onPump = [&](int) {
    if (pressed || h.view.statusBar != copying(d2, "b.au")) return;
    if (++pumpsOnFile == 1) {
      fs::remove(gone);  // the pump just before the copy starts
      return;
    }
    pressed = true;  // the copier's first pump
    m.BtnCancelClick();
    EXPECT_TRUE(h.view.busy);
    EXPECT_EQ(h.view.statusLine, "Completing current file copy...");
  };
  EXPECT_THROW(m.BtnStartClick(), CopyError);
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
  EXPECT_FALSE(m.Run.CopyInProgress);
  EXPECT_FALSE(fs::exists(h.target / image / "Line01" / d3));
}

// --- errors and re-entry -----------------------------------------------------------------------

// A source file that goes away after the listing: the open error ends Start, the files before it
// stay, and the window stays busy until Cancel.
TEST_F(CancelRun, ACopyErrorEndsStartAndLeavesTheWindowBusyUntilCancel) {
  const Path gone = h.source / "Line01" / d2 / "b.au";
  h.view.onPump = [&](int) {
    if (h.view.statusBar == copying(d2, "b.au") && !m.Run.CopyInProgress) fs::remove(gone);
  };
  try {
    m.BtnStartClick();
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"" + pathText(gone) + "\". ", 0), 0u)
        << e.what();
  }
  EXPECT_TRUE(fs::exists(h.target / image / "Line01" / d1 / "a.au"));
  EXPECT_FALSE(fs::exists(h.target / image / "Line01" / d2 / "b.au"));
  EXPECT_TRUE(h.view.busy);
  EXPECT_FALSE(m.Run.RunActive);
  EXPECT_FALSE(m.Run.CopyInProgress);

  m.BtnCancelClick();
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
}

TEST_F(StartRunTest, NoSecondRunStartsInsideARun) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  int nested = 0;
  h.view.onPump = [&](int) {
    EXPECT_TRUE(m.Run.RunActive);
    if (nested++ == 0) m.BtnStartClick();
  };
  m.BtnStartClick();
  EXPECT_GT(nested, 0);
  EXPECT_EQ(countOf(h.view.statusLines, "Searching for files..."), 1u);
  EXPECT_EQ(countOf(h.view.statusLines, "Operaton Complete"), 1u);
  EXPECT_FALSE(m.Run.RunActive);
}

}  // namespace
}  // namespace halvecor::test

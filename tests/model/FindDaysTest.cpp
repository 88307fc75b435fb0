/*
 * Tests how MainModel::FindDays plans the days of the next image from an archive that ModelHarness
 * builds on disk. Each PlanCase builds an archive and sets the clock's today, the first day, the
 * gigabytes per image and the month-break flag. It then runs FindLines before FindDays and checks
 * the planned day names, the byte and file totals, the view's size and date-range texts, and any
 * warning box. Two sequence tests chain plans and count pumps to show that only the planned days
 * are read. Cancellation cases press Cancel from the view's pump callback at a chosen pump and
 * check what the day table keeps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/ModelHarness.h"

namespace halvecor {
namespace {

using test::ArchiveBuilder;
using test::dayName;
using test::makeDay;
using test::ModelHarness;

// 2^30 = 1,073,741,824 bytes; the cases expect exactly kGiB to print as 1024.0MB and kGiB + 1 to
// print as 1.0GB.
constexpr ByteCount kGiB = ByteCount{1} << 30;
// Text of the one warning box expected when the first planned day alone exceeds the image size.
const char* const kTooMuch = "There is more data for this date than can fit on a single piece of media.";

// Turns a Day into the folder name dayName builds from its parts; 1 March 2012 becomes "20120301",
// as the expected day lists show.
std::string nameOf(Day day) {
  const std::chrono::year_month_day d{day};
  return dayName(static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                 static_cast<unsigned>(d.day()));
}

// One small recording in each line for every day from first to last.
void everyDay(ArchiveBuilder& a, Day first, Day last, const std::vector<std::string>& lines = {"L1"}) {
  // Both ends are included, and each recording is 1000 bytes, so one line over four days gives
  // 4,000 bytes in four files.
  for (Day d = first; d <= last; d += std::chrono::days{1}) a.day(lines, nameOf(d), "call.au", 1000);
}

// Reads the DayName column in table order, the form each case's days list is written in.
std::vector<std::string> plannedDays(const MainModel& model) {
  std::vector<std::string> out;
  for (const auto& r : model.Days.records()) out.push_back(r.DayName);
  return out;
}

// Inclusive list of day names, used where a case plans a whole month.
std::vector<std::string> dayNames(Day first, Day last) {
  std::vector<std::string> out;
  for (Day d = first; d <= last; d += std::chrono::days{1}) out.push_back(nameOf(d));
  return out;
}

// One scenario: how to build the archive, the plan's inputs (start, image size in GB, month break,
// today), and the expected table, totals and view texts. Unless a case overrides them, images are
// 4.3 GB, the plan breaks at month end and today is 20 April 2012.
struct PlanCase {
  std::string name{};
  std::function<void(ArchiveBuilder&)> build{};
  Day start{};
  double gb = 4.3;
  bool monthBreak = true;
  Day today = makeDay(2012, 4, 20);
  std::vector<std::string> days{};
  ByteCount bytes = 0;
  FileCount files = 0;
  std::string summary{};
  std::string range{};
  bool warned = false;
};

std::vector<PlanCase> planCases() {
  std::vector<PlanCase> c;
  // The start is today, so nothing is planned even though the archive holds the 20th and 21st.
  c.push_back({.name = "StartIsToday",
               .build = [](ArchiveBuilder& a) { everyDay(a, makeDay(2012, 4, 18), makeDay(2012, 4, 21)); },
               .start = makeDay(2012, 4, 20),
               .summary = "Found: 0.0MB  (0 bytes) 0 files",
               .range = "Date Range: None"});
  // Today is the 20th, so a plan starting on the 18th stops after the 19th: two files of 1000
  // bytes each.
  c.push_back({.name = "StopsBeforeToday",
               .build = [](ArchiveBuilder& a) { everyDay(a, makeDay(2012, 4, 18), makeDay(2012, 4, 21)); },
               .start = makeDay(2012, 4, 18),
               .days = {"20120418", "20120419"},
               .bytes = 2000,
               .files = 2,
               .summary = "Found: 0.0MB  (2,000 bytes) 2 files",
               .range = "Date Range: 04/18/2012 to 04/19/2012"});
  // With 1.0 GB per image, 1 March holds kGiB/4 + kGiB/4 and 2 March holds kGiB/2, exactly kGiB in
  // all. The plan still takes 2 March, so a total equal to the capacity fits, while 3 March's
  // single byte is left for the next image.
  c.push_back({.name = "DaysSummingExactlyToTheCapacity",
               .build =
                   [](ArchiveBuilder& a) {
                     a.sparse("L1", "20120301", "a.au", kGiB / 4)
                         .sparse("L2", "20120301", "b.au", kGiB / 4)
                         .sparse("L2", "20120302", "a.au", kGiB / 2)
                         .file("L1", "20120303", "a.au", 1);
                   },
               .start = makeDay(2012, 3, 1),
               .gb = 1.0,
               .days = {"20120301", "20120302"},
               .bytes = kGiB,
               .files = 3,
               .summary = "Found: 1024.0MB  (1,073,741,824 bytes) 3 files",
               .range = "Date Range: 03/01/2012 to 03/02/2012"});
  // Two days make 4 GiB (4,294,967,296 bytes), which is within 4.3 GB. A third day would make 6
  // GiB, so it is left out.
  c.push_back({.name = "ThreeDaysOfTwoGigabytes",
               .build =
                   [](ArchiveBuilder& a) {
                     for (const char* d : {"20120301", "20120302", "20120303"})
                       a.sparse("L1", d, "a.au", 2 * kGiB);
                   },
               .start = makeDay(2012, 3, 1),
               .days = {"20120301", "20120302"},
               .bytes = 4 * kGiB,
               .files = 2,
               .summary = "Found: 4.0GB  (4,294,967,296 bytes) 2 files",
               .range = "Date Range: 03/01/2012 to 03/02/2012"});
  // The first day holds 5 GiB across two lines, more than 4.3 GB. It is planned on its own, 2
  // March is not added, and the kTooMuch warning appears.
  c.push_back({.name = "FirstDayLargerThanADisc",
               .build =
                   [](ArchiveBuilder& a) {
                     a.sparse("L1", "20120301", "a.au", 3 * kGiB)
                         .sparse("L2", "20120301", "a.au", 2 * kGiB)
                         .file("L1", "20120302", "a.au", 1);
                   },
               .start = makeDay(2012, 3, 1),
               .days = {"20120301"},
               .bytes = 5 * kGiB,
               .files = 2,
               .summary = "Found: 5.0GB  (5,368,709,120 bytes) 2 files",
               .range = "Date Range: 03/01/2012 to 03/01/2012",
               .warned = true});
  // One recording a day from 10 January to 10 March 2012, shared by the two month-break cases.
  const auto janToMar = [](ArchiveBuilder& a) { everyDay(a, makeDay(2012, 1, 10), makeDay(2012, 3, 10)); };
  // With the month break, a start on 15 January runs only to the 31st: 17 days and 17,000 bytes.
  c.push_back({.name = "MonthBreakFromTheFifteenth",
               .build = janToMar,
               .start = makeDay(2012, 1, 15),
               .days = dayNames(makeDay(2012, 1, 15), makeDay(2012, 1, 31)),
               .bytes = 17000,
               .files = 17,
               .summary = "Found: 0.0MB  (17,000 bytes) 17 files",
               .range = "Date Range: 01/15/2012 to 01/31/2012"});
  // February 2012 has 29 days, so the plan ends on the 29th.
  c.push_back({.name = "MonthBreakAcrossALeapFebruary",
               .build = janToMar,
               .start = makeDay(2012, 2, 1),
               .days = dayNames(makeDay(2012, 2, 1), makeDay(2012, 2, 29)),
               .bytes = 29000,
               .files = 29,
               .summary = "Found: 0.0MB  (29,000 bytes) 29 files",
               .range = "Date Range: 02/01/2012 to 02/29/2012"});
  // The recordings begin on 1 February 2011, so the empty January days after the 29th are not
  // listed, and the month break applies to February, ending on the 28th.
  c.push_back({.name = "EmptyStartMonthPassedOver",
               .build = [](ArchiveBuilder& a) { everyDay(a, makeDay(2011, 2, 1), makeDay(2011, 3, 5)); },
               .start = makeDay(2011, 1, 29),
               .days = dayNames(makeDay(2011, 2, 1), makeDay(2011, 2, 28)),
               .bytes = 28000,
               .files = 28,
               .summary = "Found: 0.0MB  (28,000 bytes) 28 files",
               .range = "Date Range: 02/01/2011 to 02/28/2011"});
  // 31 January holds only a .txt file. It is still listed as a day with zero files and bytes, and
  // the month break after it stops the plan before February.
  c.push_back({.name = "DayWithoutRecordingsStillEndsTheMonth",
               .build =
                   [](ArchiveBuilder& a) {
                     a.file("L1", "20120131", "readme.txt", 5);
                     everyDay(a, makeDay(2012, 2, 1), makeDay(2012, 2, 5));
                   },
               .start = makeDay(2012, 1, 30),
               .days = {"20120131"},
               .summary = "Found: 0.0MB  (0 bytes) 0 files",
               .range = "Date Range: 01/31/2012 to 01/31/2012"});
  // Without the month break the plan crosses into February and stops at yesterday, 2 February,
  // because today is the 3rd.
  c.push_back({.name = "NoMonthBreakRunsToYesterday",
               .build = [](ArchiveBuilder& a) { everyDay(a, makeDay(2012, 1, 30), makeDay(2012, 2, 5)); },
               .start = makeDay(2012, 1, 30),
               .monthBreak = false,
               .today = makeDay(2012, 2, 3),
               .days = {"20120130", "20120131", "20120201", "20120202"},
               .bytes = 4000,
               .files = 4,
               .summary = "Found: 0.0MB  (4,000 bytes) 4 files",
               .range = "Date Range: 01/30/2012 to 02/02/2012"});
  // Only the 10 + 20 + 30 files of 10 bytes are counted, giving 600 bytes in 60 files. The .wav,
  // the .dat, the sub.au folder and the file inside it add nothing.
  c.push_back({.name = "OneDayInThreeLines",
               .build =
                   [](ArchiveBuilder& a) {
                     const struct {
                       const char* line;
                       int files;
                     } lines[] = {{"L1", 10}, {"L2", 20}, {"L3", 30}};
                     for (const auto& l : lines) {
                       for (int i = 0; i < l.files; ++i)
                         a.file(l.line, "20120315", std::to_string(i) + ".au", 10);
                     }
                     a.file("L1", "20120315", "c.wav", 5)
                         .file("L2", "20120315", "index.dat", 5)
                         .any("L3/20120315/sub.au/inner.au", 5);
                   },
               .start = makeDay(2012, 3, 15),
               .days = {"20120315"},
               .bytes = 600,
               .files = 60,
               .summary = "Found: 0.0MB  (600 bytes) 60 files",
               .range = "Date Range: 03/15/2012 to 03/15/2012"});
  // Names with a dash, a trailing letter, seven digits or a leading space are passed over, and so
  // is a plain file named like a day; only L2's 18 March folder is planned.
  c.push_back({.name = "FoldersThatOnlyLookLikeDays",
               .build =
                   [](ArchiveBuilder& a) {
                     for (const char* d : {"2012-03-15", "20120315a", "2012031", " 20120316"}) {
                       a.file("L1", d, "a.au", 7);
                     }
                     a.any("L1/20120317", 7);  // a file, not a folder
                     a.file("L2", "20120318", "a.au", 9);
                   },
               .start = makeDay(2012, 3, 15),
               .days = {"20120318"},
               .bytes = 9,
               .files = 1,
               .summary = "Found: 0.0MB  (9 bytes) 1 files",
               .range = "Date Range: 03/18/2012 to 03/18/2012"});
  // Days before 1990 are planned and counted, but the date range reads None; dayOr below expects
  // the first and last days to fall back to today.
  c.push_back({.name = "PlanBefore1990HasNoDateRange",
               .build = [](ArchiveBuilder& a) { everyDay(a, makeDay(1989, 12, 2), makeDay(1989, 12, 3)); },
               .start = makeDay(1989, 12, 1),
               .days = {"19891202", "19891203"},
               .bytes = 2000,
               .files = 2,
               .summary = "Found: 0.0MB  (2,000 bytes) 2 files",
               .range = "Date Range: None"});
  // One day of twelve files summing to kGiB + extra: eleven of kGiB/12 = 89,478,485 bytes (rounded
  // down), and a last file of 89,478,489 + extra bytes.
  const auto twelveFiles = [](ByteCount extra) {
    return [extra](ArchiveBuilder& a) {
      const ByteCount each = kGiB / 12;
      for (int i = 0; i < 11; ++i) a.sparse("L1", "20120301", std::to_string(i) + ".au", each);
      a.sparse("L1", "20120301", "last.au", kGiB - 11 * each + extra);
    };
  };
  c.push_back({.name = "OneGigabyteInMegabytes",
               .build = twelveFiles(0),
               .start = makeDay(2012, 3, 1),
               .days = {"20120301"},
               .bytes = kGiB,
               .files = 12,
               .summary = "Found: 1024.0MB  (1,073,741,824 bytes) 12 files",
               .range = "Date Range: 03/01/2012 to 03/01/2012"});
  c.push_back({.name = "OneByteMoreInGigabytes",
               .build = twelveFiles(1),
               .start = makeDay(2012, 3, 1),
               .days = {"20120301"},
               .bytes = kGiB + 1,
               .files = 12,
               .summary = "Found: 1.0GB  (1,073,741,825 bytes) 12 files",
               .range = "Date Range: 03/01/2012 to 03/01/2012"});
  return c;
}

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
  *os << c.name;
}

class Planning : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Planning, PlansTheNextImage) {
  const PlanCase& c = GetParam();
  ModelHarness h;
  // The archive must exist before FindLines lists its line folders; FindDays runs after FindLines
  // in every test here.
  c.build(h.archive);
  h.clock.set(c.today);
  h.model.params.MonthCalendar = c.start;
  h.model.params.GbPerImage = c.gb;
  h.model.params.BreakAtEndOfMonth = c.monthBreak;

  h.model.FindLines();
  h.model.FindDays();

  EXPECT_EQ(plannedDays(h.model), c.days);
  EXPECT_EQ(h.model.Totals.ImageBytes, c.bytes);
  EXPECT_EQ(h.model.Totals.ImageFiles, c.files);
  EXPECT_EQ(h.view.sizeSummary, c.summary);
  EXPECT_EQ(h.view.dateRange, c.range);
  // A box is expected only in warned cases, and then there is just one, holding kTooMuch.
  EXPECT_EQ(h.view.boxTexts(), c.warned ? std::vector<std::string>{kTooMuch} : std::vector<std::string>{});
  // The guard keeps an empty box list from being indexed; the check above already reports that
  // failure.
  if (c.warned && !h.view.boxes.empty()) EXPECT_EQ(h.view.boxes[0].kind, test::RecorderView::Box::WarningOk);
  EXPECT_FALSE(h.view.waitCursor);

  // The image's first and last days, with the 1990 rule.
  const auto dayOr = [&](bool first) {
    if (c.days.empty()) return c.today;
    const Day d = h.model.Days.records()[first ? 0 : h.model.Days.recordCount() - 1].DayDate;
    return d < kEarliestDay ? c.today : d;
  };
  // Stops the test if the counts differ, so dayOr never indexes recordCount() - 1 of an empty
  // table.
  ASSERT_EQ(h.model.Days.recordCount(), c.days.size());
  EXPECT_EQ(h.model.Totals.ImageFirstDay, dayOr(true));
  EXPECT_EQ(h.model.Totals.ImageLastDay, dayOr(false));
  // Each record's name must agree with its date.
  for (const auto& r : h.model.Days.records()) EXPECT_EQ(nameOf(r.DayDate), r.DayName);
}

// The last argument names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(Scenarios, Planning, ::testing::ValuesIn(planCases()),
                         [](const ::testing::TestParamInfo<PlanCase>& row) { return row.param.name; });

// The next image starts on the day after the last planned day, and takes the day left over.
TEST(PlanningInSequence, TheDayLeftOverStartsTheNextImage) {
  ModelHarness h;
  // Three 2 GiB days; with the default 4.3 GB the first plan takes two of them.
  for (const char* d : {"20120301", "20120302", "20120303"}) h.archive.sparse("L1", d, "a.au", 2 * kGiB);
  h.model.params.MonthCalendar = makeDay(2012, 3, 1);
  h.model.FindLines();
  h.model.FindDays();
  ASSERT_EQ(plannedDays(h.model), (std::vector<std::string>{"20120301", "20120302"}));

  // The next plan starts on the day after the last planned day.
  h.model.params.MonthCalendar = h.model.Days.last().DayDate + std::chrono::days{1};
  h.model.FindLines();
  h.model.FindDays();
  EXPECT_EQ(plannedDays(h.model), std::vector<std::string>{"20120303"});
  EXPECT_EQ(h.model.Totals.ImageBytes, 2 * kGiB);
  // 2 GiB fits in one image, so no warning box appears.
  EXPECT_TRUE(h.view.boxes.empty());
}

// The plan reads the days it plans, not the rest of the archive: other days change nothing in
// what it looks at.
TEST(PlanningInSequence, OtherDaysOfTheArchiveAreNotLookedAt) {
  ModelHarness h;
  everyDay(h.archive, makeDay(2012, 3, 1), makeDay(2012, 3, 3), {"L1", "L2"});
  h.clock.set(makeDay(2012, 3, 4));
  h.model.params.MonthCalendar = makeDay(2012, 3, 1);
  h.model.FindLines();
  h.model.FindDays();
  // Pumps and plan for three days over two lines, compared after the archive grows.
  const int pumpsAlone = h.view.pumps;
  const auto planAlone = plannedDays(h.model);

  // Days before the start and after today (4 March) are added; an unchanged plan and pump count
  // show that neither range was read.
  everyDay(h.archive, makeDay(2011, 1, 1), makeDay(2011, 6, 30), {"L1", "L2"});
  everyDay(h.archive, makeDay(2012, 3, 5), makeDay(2012, 9, 30), {"L1", "L2"});
  // Reset so the second run's pumps are counted alone.
  h.view.pumps = 0;
  h.model.FindLines();
  h.model.FindDays();
  EXPECT_EQ(plannedDays(h.model), planAlone);
  EXPECT_EQ(h.view.pumps, pumpsAlone);
}

// Cancel pressed at a chosen pump. Two lines over 1 to 3 March: L1 holds three files a day, L2 one.
// The pumps of a day: L1 looked up (1), found (2), its three entries (3-5); L2 looked up (6),
// found (7), its entry (8).
struct CancelCase {
  std::string name;
  // The pump number at which onPump presses Cancel, counting from 1 after the reset in the test
  // body.
  int cancelAt;
  // Sets how far the plan may run; InTheLastCount sets 2 March so that only 1 March is planned.
  Day today;
  std::vector<FileCount> fileCounts;  // of the days left in the table
  int pumps;                          // pumps seen by FindDays, the one of going idle included
  std::string summary, range;         // "previous" when FindDays leaves them
};

void PrintTo(const CancelCase& c, std::ostream* os) {
  *os << c.name;
}

class CancelledPlanning : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelledPlanning, StopsAndKeepsWhatWasFound) {
  const CancelCase& c = GetParam();
  ModelHarness h;
  for (const char* d : {"20120301", "20120302", "20120303"}) {
    h.archive.file("L1", d, "a.au", 10).file("L1", d, "b.au", 10).file("L1", d, "c.au", 10);
    h.archive.file("L2", d, "a.au", 10);
  }
  h.clock.set(c.today);
  h.model.params.MonthCalendar = makeDay(2012, 3, 1);
  h.model.FindLines();
  // Controls are disabled as a running command leaves them, so the checks below show that
  // cancelling returns the view to idle.
  h.model.EnableControls(false);
  // Texts still reading "previous" afterwards show that FindDays did not rewrite them.
  h.view.sizeSummary = h.view.dateRange = "previous";
  h.view.pumps = 0;
  // Runs on each pump with its running number, so Cancel arrives while FindDays is working, as a
  // click would.
  h.view.onPump = [&](int pump) {
    if (pump == c.cancelAt) h.model.BtnCancelClick();
  };

  h.model.FindDays();

  std::vector<FileCount> counts;
  for (const auto& r : h.model.Days.records()) counts.push_back(r.FileCount);
  EXPECT_EQ(counts, c.fileCounts);
  EXPECT_EQ(h.view.pumps, c.pumps);
  EXPECT_EQ(h.view.sizeSummary, c.summary);
  EXPECT_EQ(h.view.dateRange, c.range);
  // Whatever the pump, a cancelled FindDays must leave the view idle, with the cancel message and
  // an empty status bar.
  EXPECT_FALSE(h.view.busy);
  EXPECT_FALSE(h.view.waitCursor);
  EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
  EXPECT_EQ(h.view.statusBar, "");
}

INSTANTIATE_TEST_SUITE_P(
    AtAPump, CancelledPlanning,
    ::testing::Values(
        // Looking up L1 on the second day: FindDays returns at once; the texts stay.
        CancelCase{"InTheDaySearch", 9, makeDay(2012, 4, 20), {4}, 9 + 1, "previous", "previous"},
        // At the second entry of L1's first day: the day keeps one file; L2 is never looked up.
        CancelCase{"InTheCount", 4, makeDay(2012, 4, 20), {1}, 5 + 1, "previous", "previous"},
        // In the count of the last line of the last day before today: nothing is listed after it,
        // so the plan is finished with what was counted.
        CancelCase{"InTheLastCount",
                   8,
                   makeDay(2012, 3, 2),
                   {3},
                   8 + 1,
                   "Found: 0.0MB  (30 bytes) 3 files",
                   "Date Range: 03/01/2012 to 03/01/2012"}),
    [](const ::testing::TestParamInfo<CancelCase>& row) { return row.param.name; });

}  // namespace
}  // namespace halvecor

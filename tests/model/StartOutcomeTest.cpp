// What Start returns: why it was refused, a run that found no lines, an error it ended with; and the
// planner, built from the job and its inputs alone, against what Start then makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "discs/FileErrors.h"
#include "discs/TargetLock.h"
#include "model/DiscPlanner.h"
#include "support/ModelHarness.h"
#include "util/Formats.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr ByteCount kGiB = ByteCount{1} << 30;

void prepareRun(ModelHarness& h) {
  h.model.params.MonthCalendar = makeDay(2012, 3, 15);
  h.model.params.ImagesToMake = 1;
  h.model.params.GbPerImage = 4.3;
  h.model.params.BreakAtEndOfMonth = true;
}

TEST(StartOutcome, ARefusedStartSaysWhyAndWithTheTextOfItsBox) {
  struct Case {
    const char* what;
    std::function<void(ModelHarness&)> prepare;
    Refusal why;
    bool boxed;  // a box said it
  };
  const std::vector<Case> cases{
      {"another command running", [](ModelHarness& h) { h.model.Run.RunActive = true; }, Refusal::Busy,
       false},
      {"the target is the source", [](ModelHarness& h) { h.model.params.TargetPath = h.source; },
       Refusal::Target, true},
      {"a line of the archive, deleted first or not",
       [](ModelHarness& h) {
         h.model.params.DeletePrior = true;
         h.model.params.TargetPath = h.source / "Line01";
       },
       Refusal::Target, true},
      {"deleting the folder that holds the archive first",
       [](ModelHarness& h) {
         h.model.params.DeletePrior = true;
         h.model.params.TargetPath = h.source.parent_path();
       },
       Refusal::DeleteGuard, true},
      {"no free space",
       [](ModelHarness& h) {
         h.disk = {100 * kGiB, 10};
       },
       Refusal::NoFreeSpace, true},
      {"the space question answered No",
       [](ModelHarness& h) {
         h.disk = {100 * kGiB, kGiB};
         h.view.yesAnswers = {false};
       },
       Refusal::Declined, true},
  };
  for (const Case& c : cases) {
    ModelHarness h;
    h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
    prepareRun(h);
    c.prepare(h);
    const Outcome outcome = h.model.Start();
    EXPECT_EQ(outcome.end, RunEnd::NotStarted) << c.what;
    EXPECT_EQ(outcome.refusal, c.why) << c.what;
    EXPECT_FALSE(outcome.error) << c.what;
    ASSERT_EQ(h.view.boxes.size(), c.boxed ? 1u : 0u) << c.what;
    EXPECT_EQ(outcome.reason, c.boxed ? h.view.boxes[0].text : "") << c.what;
    EXPECT_EQ(h.view.statusLines, std::vector<std::string>{}) << c.what;  // never went busy
  }
}

TEST(StartOutcome, ATargetAnotherRunHoldsRefusesIt) {
  ModelHarness h;
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  prepareRun(h);
  TargetLock other;
  ASSERT_TRUE(other.tryTake(h.target));
  const Outcome outcome = h.model.Start();
  EXPECT_EQ(outcome.end, RunEnd::NotStarted);
  EXPECT_EQ(outcome.refusal, Refusal::TargetInUse);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(outcome.reason, h.view.boxes[0].text);
}

// The window says "Operaton Complete" after "No lines found"; the value says nothing was archived.
TEST(StartOutcome, ASourceWithoutLinesEndsAsNoLinesNamingIt) {
  ModelHarness h;
  fs::create_directories(h.source);
  prepareRun(h);
  const Outcome outcome = h.model.Start();
  EXPECT_EQ(outcome.end, RunEnd::NoLines);
  EXPECT_EQ(outcome.source, h.source);
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].text, "No lines found");
  EXPECT_EQ(h.model.BtnStartClick(), RunEnd::NoLines);
}

// A file that goes away just before its copy: Start returns the copy's error, the windows' Start
// throws that same error, and either way the window stays as the error found it.
TEST(StartOutcome, AnErrorEndsItAsFailedCarryingThatError) {
  for (const bool windows : {false, true}) {
    ModelHarness h;
    h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
    prepareRun(h);
    const Path gone = h.source / "Line01" / dayName(2012, 3, 15) / "a.au";
    h.view.onPump = [&](int) {
      if (h.view.statusBar == "Copying " + pathText(gone)) fs::remove(gone);
    };
    if (windows) {
      EXPECT_THROW(h.model.BtnStartClick(), CopyError);
    } else {
      const Outcome outcome = h.model.Start();
      EXPECT_EQ(outcome.end, RunEnd::Failed);
      ASSERT_TRUE(outcome.error);
      EXPECT_THROW(std::rethrow_exception(outcome.error), CopyError);
    }
    EXPECT_TRUE(h.view.busy) << windows;
    EXPECT_FALSE(h.model.Run.RunActive) << windows;
  }
}

// The planner needs no model: given the job, the clock and the drive's figures it names the discs
// Start then makes, with their files, and the first day Start leaves for the next run.
TEST(PlannerOnItsOwn, NamesTheDiscsStartMakes) {
  ModelHarness h;
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100)
      .file("Line01", dayName(2012, 3, 20), "b.au", 200)
      .file("Line02", dayName(2012, 3, 20), "c.au", 300)
      .file("Line02", dayName(2012, 4, 2), "d.au", 400)
      .file("Line01", dayName(2012, 4, 10), "e.au", 500)
      .file("Line01", dayName(2012, 4, 10), "skip.mp3", 600);
  prepareRun(h);
  h.model.params.ImagesToMake = 3;
  h.model.params.MakeInfFiles = false;

  DiscPlanner planner(h.model.params, {h.clock, h.locale, [&h](const Path&) { return h.disk; },
                                       &isVisibleFolder, [](const Path&) { return false; }});
  const DiscPlan plan = planner.plan(false);
  ASSERT_FALSE(plan.refused);
  std::vector<std::string> planned;
  FileCount plannedFiles = 0;
  for (const PlannedDisc& disc : plan.discs) {
    planned.push_back(disc.folderName);
    plannedFiles += disc.files;
  }
  EXPECT_EQ(planned, (std::vector<std::string>{"20120315 to 20120320", "20120402 to 20120410"}));

  ASSERT_EQ(h.model.Start().end, RunEnd::Complete);
  std::vector<std::string> made;
  FileCount madeFiles = 0;
  for (const auto& disc : fs::directory_iterator(h.target)) {
    if (!disc.is_directory()) continue;
    made.push_back(pathText(disc.path().filename()));
    for (const auto& file : fs::recursive_directory_iterator(disc.path()))
      if (file.is_regular_file() && file.path().extension() == ".au") ++madeFiles;
  }
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, planned);
  EXPECT_EQ(madeFiles, plannedFiles);
  EXPECT_EQ(h.model.params.MonthCalendar, plan.nextFirstDay);
}

}  // namespace
}  // namespace halvecor::test

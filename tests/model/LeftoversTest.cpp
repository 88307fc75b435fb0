// What runs cut short leave of their own in a target (files and folders under a name a run takes
// only until they are whole: in the target, at a disc's root where an older version wrote its labels,
// anywhere in an unfinished disc) goes at the next make and the next label, which then have the
// target to themselves; plan and verify change nothing, nor does a label beside a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "discs/DiscMark.h"
#include "discs/TargetLock.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFinished = "20120101 to 20120131";
constexpr const char* kUnfinished = "20120201 to 20120205";

struct Leftovers : ::testing::Test {
  ModelHarness h;
  MainModel& m = h.model;
  std::vector<Path> leftovers;
  std::vector<Path> kept;

  void SetUp() override {
    m.params.MonthCalendar = makeDay(2012, 3, 15);
    m.params.ImagesToMake = 1;
    m.params.GbPerImage = 4.3;
    m.params.MakeInfFiles = true;
    h.archive.file("Line01", "20120315", "a.au", 100);
    ArchiveBuilder(h.target / kFinished).file("Line01", "20120101", "a.au", 40);
    ArchiveBuilder(h.target / kUnfinished).file("Line01", "20120201", "a.au", 40);
    markBeingMade(h.target / kUnfinished);
    // A new disc's folder that never took its name, a small file never renamed into a disc, a label an
    // older version left in a finished disc, a copy cut short in an unfinished one.
    const Path hidden = h.target / ".20120315 to 20120315.77-0123456789abcdef-3.halvecor-part";
    fs::create_directories(hidden);
    markBeingMade(hidden);
    leftovers = {
        hidden, h.target / ".SHA256SUMS.77-0123456789abcdef-4.halvecor-part",
        h.target / kFinished / ".autorun.inf.77-0123456789abcdef-1.halvecor-part",
        h.target / kUnfinished / "Line01" / "20120201" / ".b.au.77-0123456789abcdef-2.halvecor-part"};
    for (std::size_t i = 1; i < leftovers.size(); ++i) ArchiveBuilder::writePatternFile(leftovers[i], 10);
    // Dot-names that are not a run's own stay.
    kept = {h.target / kFinished / ".keep",
            h.target / kFinished / "Line01" / "20120101" / ".b.halvecor-part.au",
            h.target / ".halvecor-part"};
    for (const Path& file : kept) ArchiveBuilder::writePatternFile(file, 10);
  }

  std::vector<Path> present(const std::vector<Path>& paths) const {
    std::vector<Path> found;
    for (const Path& path : paths)
      if (fs::exists(fs::symlink_status(path))) found.push_back(path);
    return found;
  }
};

TEST_F(Leftovers, MakeAndLabelRemoveThemPlanAndVerifyChangeNothing) {
  struct Case {
    const char* command;
    std::function<void(MainModel&)> run;
    bool removes;
  };
  const std::vector<Case> cases = {
      {"plan", [](MainModel& model) { model.PlanDiscs(false); }, false},
      {"verify", [this](MainModel& model) { model.BtnVerifyClick(h.target); }, false},
      {"label", [](MainModel& model) { model.BtnMakeInfClick(); }, true},
      // While a run holds the target (another program's, or this one's with the labels asked for
      // inside its pump), the files of the moment are the run's own: the labels go without them.
      {"label beside a run",
       [this](MainModel& model) {
         TargetLock run;
         ASSERT_TRUE(run.tryTake(h.target));
         model.BtnMakeInfClick();
         EXPECT_TRUE(fs::exists(h.target / kFinished / "autorun.inf"));
       },
       false},
      {"make", [](MainModel& model) { model.BtnStartClick(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SetUp();
    c.run(m);
    EXPECT_EQ(present(leftovers), c.removes ? std::vector<Path>{} : leftovers);
    EXPECT_EQ(present(kept), kept);
    EXPECT_TRUE(isBeingMade(h.target / kUnfinished));
    fs::remove_all(h.target);
  }
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

}  // namespace
}  // namespace halvecor::test

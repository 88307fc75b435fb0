// The deferred start-up steps and closing.
#include <gtest/gtest.h>

#include "HomeHarness.h"

namespace halvecor::test {
namespace {

using namespace std::string_literals;

struct PriorityCase {
  std::vector<std::string> args;
  bool recorder;
  bool below;
};

TEST(WMStartup, TheRecorderOrTheSwitchLowersThePriority) {
  for (const auto& c : {PriorityCase{{}, false, false}, PriorityCase{{"-lp"}, false, true},
                        PriorityCase{{"/LP"}, false, true}, PriorityCase{{"lp"}, false, false},
                        PriorityCase{{"-lpx"}, false, false}, PriorityCase{{}, true, true},
                        PriorityCase{{"lp"}, true, true}}) {
    HomeHarness h;
    h.recorderRunning = c.recorder;
    h.model.WMStartup(c.args);
    const std::string what = (c.args.empty() ? "" : c.args[0]) + (c.recorder ? " with the recorder" : "");
    EXPECT_EQ(h.belowNormalCalls, 1) << what;
    EXPECT_EQ(h.belowNormal, c.below) << what;
  }
}

TEST(WMStartup, LoadsMeasuresAndHoldsTheCountWithinTheFreeSpace) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["GB Per DVD"] = "4.3"s;
  h.store.values["DVD's To Make"] = std::uint32_t{5};
  h.disk = {100 * kGigabyte, 10 * kGigabyte};
  h.model.WMStartup({});
  EXPECT_TRUE(h.model.StartupDone);
  EXPECT_EQ(h.model.P.MonthCalendar, makeDay(2012, 3, 15));
  EXPECT_EQ(h.model.Disk.TargetDiskFree, 10 * kGigabyte);
  EXPECT_EQ(h.model.P.ImagesToMake, 2);
  EXPECT_EQ(h.view.imageSpace, "8.60 GB");
  EXPECT_TRUE(h.model.P.DeletePrior);
  EXPECT_TRUE(h.model.P.DeleteEnabled);
  EXPECT_TRUE(h.view.boxes.empty());
}

TEST(WMStartup, AStoredDriveRootTargetTurnsDeleteOldFilesOff) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["TargetPath"] = pathText(std::filesystem::current_path().root_path());
  h.model.WMStartup({});
  EXPECT_FALSE(h.model.P.DeletePrior);
  EXPECT_FALSE(h.model.P.DeleteEnabled);
}

// A stored first day that is no date (a damaged file) is taken as a missing one: start-up ends
// normally, silently, 30 days before today, and the count rule works.
TEST(WMStartup, AnUnreadableFirstDayFallsBackAndStartUpEnds) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["First Day"] = "15.03.2012x"s;
  h.store.values["Delete Prior"] = std::uint32_t{0};
  h.model.WMStartup({});
  EXPECT_TRUE(h.view.boxes.empty());
  EXPECT_TRUE(h.model.StartupDone);
  EXPECT_EQ(h.model.P.MonthCalendar, h.clock.today() - std::chrono::days{30});
  EXPECT_EQ(h.model.P.FirstDay, "03/21/2012");
  h.model.P.ImagesToMake = 50;
  h.disk = {1, 1};
  h.model.UpdateDiskSpace();
  h.model.SEdtNumberChange();
  EXPECT_EQ(h.model.P.ImagesToMake, 1);
  EXPECT_EQ(h.store.string("First Day"), "15.03.2012x") << "nothing is rewritten before a save";
}

TEST(FormCloseQuery, SavesTheSettingsWithTheFirstDay) {
  HomeHarness h;
  h.storeFullKey();
  h.model.WMStartup({});
  h.store.values.clear();
  h.model.P.FirstDay = "04/01/2012";
  h.model.FormCloseQuery();
  EXPECT_EQ(h.store.string("First Day"), "04/01/2012");
  EXPECT_EQ(h.store.integer("DVD's To Make"), 3u);
}

}  // namespace
}  // namespace halvecor::test

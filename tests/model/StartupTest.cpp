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

TEST(WMStartup, AnUnreadableFirstDayStopsStartUpWithAnErrorNamingIt) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["First Day"] = "15.03.2012x"s;
  h.store.values["Delete Prior"] = std::uint32_t{0};  // its click would measure the drive while loading
  h.model.P.DeleteEnabled = true;
  h.model.P.DeletePrior = false;
  try {
    h.model.WMStartup({});
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("15.03.2012x"), std::string::npos);
  }
  EXPECT_FALSE(h.model.StartupDone);
  EXPECT_EQ(h.model.Disk.TargetDiskSize, 0) << "the drive is not measured";
  // The count rule of the number box stays off for good.
  h.model.P.ImagesToMake = 50;
  h.disk = {1, 1};
  h.model.UpdateDiskSpace();
  h.model.SEdtNumberChange();
  EXPECT_EQ(h.model.P.ImagesToMake, 50);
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

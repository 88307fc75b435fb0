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
  EXPECT_EQ(h.model.params.MonthCalendar, makeDay(2012, 3, 15));
  EXPECT_EQ(h.model.Disk.TargetDiskFree, 10 * kGigabyte);
  EXPECT_EQ(h.model.params.ImagesToMake, 2);
  EXPECT_EQ(h.view.imageSpace, "8.60 GB");
  EXPECT_TRUE(h.model.params.DeletePrior);
  EXPECT_TRUE(h.model.params.DeleteEnabled);
  EXPECT_TRUE(h.view.boxes.empty());
}

TEST(WMStartup, AStoredDriveRootTargetTurnsDeleteOldFilesOff) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["TargetPath"] = pathText(std::filesystem::current_path().root_path());
  h.model.WMStartup({});
  EXPECT_FALSE(h.model.params.DeletePrior);
  EXPECT_FALSE(h.model.params.DeleteEnabled);
}

// A front end without the window takes some steps its own way, in the window's order: what it puts
// in after the first day is still held to the delete-option rule and counted by the count rule.
TEST(WMStartup, StepsGivenInPlaceOfTheWindowsRunInItsOrderBeforeTheRules) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["GB Per DVD"] = "4.3"s;
  h.disk = {100 * kGigabyte, 10 * kGigabyte};
  std::vector<std::string> order;
  StartupSteps steps;
  steps.loadSettings = [&] {
    order.push_back("load");
    h.model.LoadSettings(false);
  };
  steps.firstDay = [&] {
    order.push_back("first day");
    return makeDay(2012, 2, 1);
  };
  steps.overrides = [&] {
    order.push_back("overrides");
    EXPECT_EQ(h.model.params.MonthCalendar, makeDay(2012, 2, 1));
    EXPECT_FALSE(h.model.StartupDone);
    h.model.params.TargetPath = std::filesystem::current_path().root_path();
    h.model.params.DeletePrior = true;
    h.model.params.ImagesToMake = 7;
  };
  h.model.WMStartup({}, steps);
  EXPECT_EQ(order, (std::vector<std::string>{"load", "first day", "overrides"}));
  EXPECT_EQ(h.model.params.MonthCalendar, makeDay(2012, 2, 1));
  EXPECT_FALSE(h.model.params.DeletePrior);
  EXPECT_FALSE(h.model.params.DeleteEnabled);
  EXPECT_EQ(h.model.params.ImagesToMake, 2);
  EXPECT_TRUE(h.model.StartupDone);
}

// A stored first day that reads as no date (another date format, a day that does not exist) is no day
// to guess: start-up ends at the calendar with the date reader's error, the count rule stays off, and
// the stored value is kept (the save at closing stops at it, as every save with the first day does).
TEST(WMStartup, AFirstDayThatIsNoDateEndsStartUpAndStaysStored) {
  for (const std::string stored : {"15.03.2012x"s, "2012-03-15"s, "02/30/2012"s, "03/15/2012 10:00:00"s}) {
    HomeHarness h;
    h.storeFullKey();
    h.store.values["First Day"] = stored;
    const auto before = h.store.values;
    const Day calendar = h.model.params.MonthCalendar;
    EXPECT_THROW(h.model.WMStartup({}), std::runtime_error) << stored;
    EXPECT_FALSE(h.model.StartupDone) << stored;
    EXPECT_EQ(h.model.params.FirstDay, stored);
    EXPECT_EQ(h.model.params.MonthCalendar, calendar) << "the calendar keeps its date";
    h.model.FormCloseQuery();
    ASSERT_EQ(h.view.boxes.size(), 1u) << stored;
    EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
    EXPECT_TRUE(h.store.values == before) << stored;
  }
}

TEST(FormCloseQuery, SavesTheSettingsWithTheFirstDay) {
  HomeHarness h;
  h.storeFullKey();
  h.model.WMStartup({});
  h.store.values.clear();
  h.model.params.FirstDay = "04/01/2012";
  h.model.FormCloseQuery();
  EXPECT_EQ(h.store.string("First Day"), "04/01/2012");
  EXPECT_EQ(h.store.integer("DVD's To Make"), 3u);
}

}  // namespace
}  // namespace halvecor::test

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

// A stored first day that cannot be used (another date format, a day that does not exist, an empty
// text, a value of another type) is no day to guess: start-up runs every step, reads every other value,
// names it in one error box at the end and gives the calendar no day of it; closing leaves it stored.
TEST(WMStartup, AFirstDayThatCannotBeUsedIsNamedAndStaysStored) {
  using Value = MemoryStore::Value;
  for (const Value& stored : {Value{"15.03.2012x"s}, Value{"2012-03-15"s}, Value{"02/30/2012"s},
                              Value{"03/15/2012 10:00:00"s}, Value{""s}, Value{std::uint32_t{20120315}}}) {
    HomeHarness h;
    h.storeFullKey();
    h.store.values["First Day"] = stored;
    const Day calendar = h.model.params.MonthCalendar;
    h.model.WMStartup({});
    const auto* text = std::get_if<std::string>(&stored);
    const std::string what = text ? *text : "a number";
    EXPECT_TRUE(h.model.StartupDone) << what;
    EXPECT_EQ(h.model.params.MonthCalendar, calendar) << "the calendar keeps its date";
    EXPECT_EQ(h.model.params.SourcePath, h.source) << what;
    EXPECT_EQ(h.model.params.ImagesToMake, 3) << what;
    ASSERT_EQ(h.view.boxes.size(), 1u) << what;
    EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
    EXPECT_NE(h.view.boxes[0].text.find("\"First Day\""), std::string::npos) << h.view.boxes[0].text;
    if (text)
      EXPECT_NE(h.view.boxes[0].text.find("\"" + *text + "\""), std::string::npos) << h.view.boxes[0].text;
    h.model.FormCloseQuery();
    EXPECT_EQ(h.view.boxes.size(), 1u) << what;
    EXPECT_TRUE(h.store.values.at("First Day") == stored) << what;
    EXPECT_EQ(h.store.string("SourcePath"), pathText(h.source)) << what;
  }
}

// Start, Make Inf Only and Preview wait while a stored setting cannot be used, naming it each time;
// nothing is made or created meanwhile. A drive that is back and a day picked let them go on, and the
// stored target is used as it was stored.
TEST(WMStartup, RunsWaitUntilTheSettingsThatCannotBeUsedAreSet) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["Extension"] = ".au"s;
  h.archive.file("Line01", "20120301", "0001.au", 100);
  const Path usb = h.dir / "usb";
  h.store.values["First Day"] = ""s;
  h.store.values["TargetPath"] = pathText(usb / "discs");
  h.model.WMStartup({});
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.model.params.TargetPath, usb / "discs") << "the stored target, never the default";

  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"Start", [&] { EXPECT_EQ(h.model.Start().refusal, Refusal::Settings); }},
      {"Make Inf Only", [&] { h.model.BtnMakeInfClick(); }},
      {"Preview", [&] { h.model.BtnPreviewClick(); }},
  };
  for (const auto& [name, command] : commands) {
    h.view.boxes.clear();
    command();
    ASSERT_EQ(h.view.boxes.size(), 1u) << name;
    EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error) << name;
    EXPECT_NE(h.view.boxes[0].text.find("\"First Day\" holds \"\""), std::string::npos)
        << h.view.boxes[0].text;
    EXPECT_NE(h.view.boxes[0].text.find(pathText(usb / "discs")), std::string::npos) << h.view.boxes[0].text;
  }
  EXPECT_FALSE(std::filesystem::exists(usb));

  std::filesystem::create_directories(usb);
  h.model.MonthCalendarCloseUp(makeDay(2012, 3, 1));
  h.view.boxes.clear();
  h.model.BtnPreviewClick();
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Message) << "the preview: " << h.view.boxes[0].text;
  EXPECT_EQ(h.model.Start().end, RunEnd::Complete);
  EXPECT_TRUE(
      std::filesystem::exists(usb / "discs" / "20120301 to 20120301" / "Line01" / "20120301" / "0001.au"));
  EXPECT_EQ(h.store.string("TargetPath"), pathText(usb / "discs"));
  EXPECT_EQ(h.store.string("First Day"), "03/02/2012");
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

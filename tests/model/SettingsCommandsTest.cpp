// Loading and saving the job: defaults, held ranges, keys of older programs, the first-day rules.
#include <gtest/gtest.h>

#include <functional>

#include "HomeHarness.h"
#include "settings/DefaultFolders.h"
#include "settings/RegFileStore.h"
#include "support/TestLocales.h"

namespace halvecor::test {
namespace {

using namespace std::string_literals;

TEST(LoadSettings, AFirstRunGivesTheDefaultsAndCreatesTheTargetFolder) {
  HomeHarness h;
  h.model.LoadSettings();
  const auto& params = h.model.params;
  EXPECT_EQ(params.FirstDay, "03/21/2012");
  EXPECT_EQ(params.SourcePath, defaultSourceFolder());
  EXPECT_EQ(params.TargetPath, defaultTargetFolder());
  EXPECT_TRUE(std::filesystem::is_directory(defaultTargetFolder()));
  EXPECT_DOUBLE_EQ(params.GbPerImage, 4.3);
  EXPECT_EQ(params.ImagesToMake, 1);
  EXPECT_TRUE(params.MakeInfFiles);
  EXPECT_TRUE(params.BreakAtEndOfMonth);
  EXPECT_FALSE(params.DeletePrior);
  EXPECT_EQ(params.FileExtension, ".au");
  EXPECT_EQ(params.DefaultDvdSize, "");
  EXPECT_EQ(params.DefaultBluRaySize, "");
  EXPECT_TRUE(params.MakeChecksumFiles);
  EXPECT_TRUE(h.store.values.empty()) << "loading never writes";
  EXPECT_TRUE(h.view.boxes.empty());
}

TEST(LoadSettings, AStoredKeyIsLoadedWhole) {
  HomeHarness h;
  h.storeFullKey();
  h.model.LoadSettings();
  const auto& params = h.model.params;
  EXPECT_EQ(params.FirstDay, "03/15/2012");
  EXPECT_EQ(params.SourcePath, h.source);
  EXPECT_EQ(params.TargetPath, h.target);
  EXPECT_TRUE(std::filesystem::is_directory(h.target));
  EXPECT_DOUBLE_EQ(params.GbPerImage, 4.7);
  EXPECT_EQ(params.ImagesToMake, 3) << "the stored count survives the capacity's change handler";
  EXPECT_EQ(params.MaxDaysPerImage, 2);
  EXPECT_TRUE(params.LimitDays);
  EXPECT_FALSE(params.MakeInfFiles);
  EXPECT_FALSE(params.BreakAtEndOfMonth);
  EXPECT_TRUE(params.DeletePrior);
  EXPECT_EQ(params.FileExtension, ".wav");
  EXPECT_EQ(params.DefaultDvdSize, "4.7");
  EXPECT_EQ(params.DefaultBluRaySize, "25");
}

struct HeldCase {
  const char* what;
  const char* name;
  std::optional<MemoryStore::Value> stored;  // nullopt: the value is missing
  double gb;
  int count;
  std::string dvd, bluRay;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.what;
}

class LoadSettingsHeld : public testing::TestWithParam<HeldCase> {};

TEST_P(LoadSettingsHeld, ValuesAreHeldWithinTheirRanges) {
  const auto& c = GetParam();
  HomeHarness h;
  h.storeFullKey();
  if (c.stored)
    h.store.values[c.name] = *c.stored;
  else
    h.store.values.erase(c.name);
  h.model.LoadSettings();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, c.gb);
  EXPECT_EQ(h.model.params.ImagesToMake, c.count);
  EXPECT_EQ(h.model.params.DefaultDvdSize, c.dvd);
  EXPECT_EQ(h.model.params.DefaultBluRaySize, c.bluRay);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadSettingsHeld,
    testing::Values(HeldCase{"GB not a number", "GB Per DVD", "abc"s, 4.3, 3, "4.7", "25"},
                    HeldCase{"GB missing", "GB Per DVD", std::nullopt, 4.3, 3, "4.7", "25"},
                    HeldCase{"GB below the range", "GB Per DVD", "0.2"s, 0.5, 3, "4.7", "25"},
                    HeldCase{"GB above the range", "GB Per DVD", "250"s, 100, 3, "4.7", "25"},
                    HeldCase{"count 0", "DVD's To Make", std::uint32_t{0}, 4.7, 1, "4.7", "25"},
                    HeldCase{"count 80", "DVD's To Make", std::uint32_t{80}, 4.7, 50, "4.7", "25"},
                    HeldCase{"count negative", "DVD's To Make", std::uint32_t{0xFFFFFFFF}, 4.7, 1, "4.7",
                             "25"},
                    HeldCase{"DVD default too small", "Default DVD Size", "0.3"s, 4.7, 3, "4.3", "25"},
                    HeldCase{"DVD default not a number", "Default DVD Size", "x"s, 4.7, 3, "4.3", "25"},
                    HeldCase{"DVD default large", "Default DVD Size", "200"s, 4.7, 3, "200", "25"},
                    HeldCase{"Blu-ray default empty", "Default Blu-ray Size", ""s, 4.7, 3, "4.7", "23.2"}));

TEST(LoadSettings, AnOlderKeyWithoutDeletePriorLoadsUpToIt) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values.erase("Delete Prior");
  h.model.LoadSettings();
  const auto& params = h.model.params;
  EXPECT_EQ(params.ImagesToMake, 3);
  EXPECT_FALSE(params.BreakAtEndOfMonth) << "values before the missing one are loaded";
  EXPECT_FALSE(params.DeletePrior);
  EXPECT_EQ(params.FileExtension, ".au");
  EXPECT_EQ(params.DefaultDvdSize, "");
  EXPECT_EQ(params.DefaultBluRaySize, "");
  EXPECT_EQ(params.FirstDay, "03/15/2012") << "a first day read before the missing value stays";
  EXPECT_EQ(params.SourcePath, h.source);
  EXPECT_TRUE(h.view.boxes.empty());
}

TEST(LoadSettings, AWrongTypedValueEndsTheReadingThere) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["DVD's To Make"] = "3"s;
  h.model.LoadSettings();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.7);
  EXPECT_EQ(h.model.params.ImagesToMake, 1);
  EXPECT_FALSE(h.model.params.DeletePrior);
  EXPECT_EQ(h.model.params.FirstDay, "03/15/2012");

  // A default size of the wrong type fails after the extension was read: an empty one stays empty.
  HomeHarness g;
  g.storeFullKey();
  g.store.values["Extension"] = ""s;
  g.store.values["Default DVD Size"] = std::uint32_t{4};
  g.model.LoadSettings();
  EXPECT_EQ(g.model.params.FileExtension, "");
  EXPECT_TRUE(g.model.params.DeletePrior);
}

// The newest value: missing (a key of an older program) or unreadable it reads as on, and it ends
// no reading of the values before it.
TEST(LoadSettings, MakeChecksumFilesIsOnUnlessStoredOff) {
  const std::vector<std::pair<std::optional<MemoryStore::Value>, bool>> cases = {
      {std::nullopt, true}, {std::uint32_t{0}, false}, {std::uint32_t{1}, true}, {"0"s, true}};
  for (const auto& [stored, on] : cases) {
    HomeHarness h;
    h.storeFullKey();
    if (stored) h.store.values["Make Checksum Files"] = *stored;
    h.model.LoadSettings();
    EXPECT_EQ(h.model.params.MakeChecksumFiles, on);
    EXPECT_EQ(h.model.params.FirstDay, "03/15/2012") << "the rest of the key is read whole";
    EXPECT_EQ(h.model.params.DefaultBluRaySize, "25");
  }
  HomeHarness h;
  h.model.params.MakeChecksumFiles = false;
  h.model.SaveSettings(false);
  h.model.params.MakeChecksumFiles = true;
  h.model.LoadSettings();
  EXPECT_FALSE(h.model.params.MakeChecksumFiles) << "saved and loaded back";
}

// Falling back to 30 days before today would pass over the days between the stored first day and
// that one, for good: a stored day that reads as a date outlives any damage after it.
TEST(LoadSettings, AFirstDayThatReadsAsADateOutlivesDamagedValuesAfterIt) {
  struct Case {
    const char* what;
    std::function<void(MemoryStore&)> damage;
    std::string firstDay;
  };
  const std::vector<Case> cases = {
      {"Delete Prior as text", [](MemoryStore& s) { s.values["Delete Prior"] = "0"s; }, "03/15/2012"},
      {"Make inf files missing", [](MemoryStore& s) { s.values.erase("Make inf files"); }, "03/15/2012"},
      {"count missing, first day before the range",
       [](MemoryStore& s) {
         s.values["First Day"] = "01/05/1995"s;
         s.values.erase("DVD's To Make");
       },
       "01/05/1995"},
      {"first day a number", [](MemoryStore& s) { s.values["First Day"] = std::uint32_t{3}; }, "03/21/2012"},
      {"first day no date, count missing",
       [](MemoryStore& s) {
         s.values["First Day"] = "someday"s;
         s.values.erase("DVD's To Make");
       },
       "someday"},  // kept for start-up to report
      {"key cannot be opened", [](MemoryStore& s) { s.failOpen = true; }, "03/21/2012"},
  };
  for (const auto& c : cases) {
    HomeHarness h;
    h.storeFullKey();
    c.damage(h.store);
    h.model.LoadSettings();
    EXPECT_EQ(h.model.params.FirstDay, c.firstDay) << c.what;
  }
}

// A value the key holds but cannot give (another type) is told apart from one it lacks (an older
// key): the window goes on with the defaults either way, and the first value held but unread is named.
TEST(LoadSettings, NamesTheFirstValueHeldButNotRead) {
  struct Case {
    const char* what;
    std::function<void(MemoryStore&)> change;
    std::optional<std::string> unread;
  };
  const std::vector<Case> cases = {
      {"whole key", [](MemoryStore&) {}, std::nullopt},
      {"first day a number", [](MemoryStore& s) { s.values["First Day"] = std::uint32_t{20261102}; },
       "First Day"},
      {"source a number", [](MemoryStore& s) { s.values["SourcePath"] = std::uint32_t{1}; }, "SourcePath"},
      {"count as text", [](MemoryStore& s) { s.values["DVD's To Make"] = "2"s; }, "DVD's To Make"},
      {"count as text, then checksums as text",
       [](MemoryStore& s) {
         s.values["DVD's To Make"] = "2"s;
         s.values["Make Checksum Files"] = "0"s;
       },
       "DVD's To Make"},
      {"checksums as text", [](MemoryStore& s) { s.values["Make Checksum Files"] = "0"s; },
       "Make Checksum Files"},
      {"an older key without Delete Prior", [](MemoryStore& s) { s.values.erase("Delete Prior"); },
       std::nullopt},
      {"key cannot be opened", [](MemoryStore& s) { s.failOpen = true; }, std::nullopt},
  };
  for (const auto& c : cases) {
    HomeHarness h;
    h.storeFullKey();
    h.store.values["Make Checksum Files"] = std::uint32_t{1};
    c.change(h.store);
    h.model.LoadSettings();
    ASSERT_EQ(h.model.Unreadable.has_value(), c.unread.has_value()) << c.what;
    if (!c.unread) continue;
    EXPECT_EQ(h.model.Unreadable->name, *c.unread) << c.what;
    EXPECT_NE(h.model.Unreadable->reason.find(*c.unread), std::string::npos) << h.model.Unreadable->reason;
  }
  // The window's fallback for a first day of another type: every value after it keeps its default.
  HomeHarness h;
  h.storeFullKey();
  h.store.values["First Day"] = std::uint32_t{3};
  h.model.params.SourcePath.clear();  // as the window holds them before start-up
  h.model.params.TargetPath.clear();
  h.model.LoadSettings();
  EXPECT_EQ(h.model.params.FirstDay, "03/21/2012");
  EXPECT_EQ(h.model.params.SourcePath, defaultSourceFolder());
  EXPECT_EQ(h.model.params.FileExtension, ".au");
}

TEST(LoadSettings, EmptyOrWaveExtension) {
  for (const auto& [stored, expected] : {std::pair{""s, ".au"s}, std::pair{".wav"s, ".wav"s}}) {
    HomeHarness h;
    h.storeFullKey();
    h.store.values["Extension"] = stored;
    h.model.LoadSettings();
    EXPECT_EQ(h.model.params.FileExtension, expected);
  }
}

TEST(LoadSettings, GoneFoldersGiveTheDefaults) {
  HomeHarness h;
  h.storeFullKey();
  std::filesystem::remove(h.source);
  ArchiveBuilder::writePatternFile(h.dir / "plain", 1);
  h.store.values["TargetPath"] = pathText(h.dir / "plain" / "discs");  // cannot be created
  h.model.LoadSettings();
  EXPECT_EQ(h.model.params.SourcePath, defaultSourceFolder());
  EXPECT_EQ(h.model.params.TargetPath, defaultTargetFolder());
}

TEST(LoadSettings, AKeyThatCannotBeOpenedStillGivesAJob) {
  HomeHarness h;
  h.store.failOpen = true;
  h.model.LoadSettings();
  EXPECT_EQ(h.model.params.FirstDay, "03/21/2012");
  EXPECT_EQ(h.model.params.TargetPath, h.target) << "the checks apply to the values held before";
  EXPECT_TRUE(std::filesystem::is_directory(h.target));
  EXPECT_TRUE(h.view.boxes.empty());
}

struct FirstDayCase {
  std::string firstDay;
  bool written;
};

TEST(SaveSettings, TheFirstDayIsWrittenOnlyWhenLaterThan1990) {
  for (const auto& c : {FirstDayCase{"01/01/1990", false}, FirstDayCase{"01/02/1990", true},
                        FirstDayCase{"01/01/1985", false}, FirstDayCase{"03/15/2012", true}}) {
    HomeHarness h;
    h.model.params.FirstDay = c.firstDay;
    h.model.SaveSettings(true);
    EXPECT_EQ(h.store.string("First Day").has_value(), c.written) << c.firstDay;
    EXPECT_EQ(h.store.string("SourcePath"), pathText(h.source)) << c.firstDay;
  }
}

TEST(SaveSettings, WithoutTheFirstDayWritesEverythingElse) {
  HomeHarness h;
  auto& params = h.model.params;
  params.FirstDay = "03/15/2012";
  params.GbPerImage = 23.2;
  params.ImagesToMake = 4;
  params.MaxDaysPerImage = 7;
  params.LimitDays = true;
  params.MakeInfFiles = false;
  params.DeletePrior = true;
  params.FileExtension = ".wav";
  params.DefaultBluRaySize = "25";
  params.MakeChecksumFiles = false;
  params.SourcePath = h.dir / pathFromText("Aufnahmen j\xC3\xB6rg");
  h.model.SaveSettings(false);

  EXPECT_EQ(h.store.values, (std::map<std::string, MemoryStore::Value, std::less<>>{
                                {"SourcePath", pathText(h.dir / pathFromText("Aufnahmen j\xC3\xB6rg"))},
                                {"TargetPath", pathText(h.target)},
                                {"GB Per DVD", "23.2"s},
                                {"DVD's To Make", std::uint32_t{4}},
                                {"Max Days Per Image", std::uint32_t{7}},
                                {"Limit Days", std::uint32_t{1}},
                                {"Make inf files", std::uint32_t{0}},
                                {"Break at End of Month", std::uint32_t{1}},
                                {"Extension", ".wav"s},
                                {"Default DVD Size", ""s},
                                {"Default Blu-ray Size", "25"s},
                                {"Delete Prior", std::uint32_t{1}},
                                {"Make Checksum Files", std::uint32_t{0}}}));
  EXPECT_TRUE(h.view.boxes.empty());
}

TEST(SaveSettings, ACapacityBelowTheMinimumIsWrittenAsItReadsThenBecomes4Point5) {
  HomeHarness h;
  h.model.params.GbPerImage = 0.3;
  h.model.SaveSettings(false);
  EXPECT_EQ(h.store.string("GB Per DVD"), "0.3");
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.5);
}

TEST(SaveSettings, AnUnreadableFirstDayIsShownAndNothingIsWritten) {
  HomeHarness h;
  h.model.params.FirstDay = "someday";
  h.model.SaveSettings(true);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_NE(h.view.boxes[0].text.find("someday"), std::string::npos);
  EXPECT_TRUE(h.store.values.empty());
}

TEST(SaveSettings, AFailedWriteIsShownAndWhatCameBeforeIsStored) {
  HomeHarness h;
  h.store.failWriteOf = "Extension";
  h.model.SaveSettings(false);
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Failed to set data for 'Extension'"});
  EXPECT_TRUE(h.store.integer("Break at End of Month").has_value());
  EXPECT_FALSE(h.store.string("Default DVD Size").has_value());
  EXPECT_FALSE(h.store.integer("Delete Prior").has_value());
}

TEST(SaveSettings, FailuresOfTheStore) {
  HomeHarness h;
  h.store.failOpen = true;
  h.model.SaveSettings(false);
  EXPECT_TRUE(h.view.boxes.empty()) << "a key that cannot be opened is not reported";
  // Unless the first day was to be saved: the next run would redo the same discs.
  h.model.SaveSettings(true);
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Cannot save settings"});
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  h.view.boxes.clear();

  h.store.failOpen = false;
  h.store.failCommit = true;
  h.model.SaveSettings(false);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_TRUE(h.store.values.empty());
}

TEST(SaveDefaultSizes, WritesBothSizesOnly) {
  HomeHarness h;
  h.model.params.DefaultDvdSize = "4.7";
  h.model.SaveDefaultSizes();
  EXPECT_EQ(h.store.values, (std::map<std::string, MemoryStore::Value, std::less<>>{
                                {"Default DVD Size", "4.7"s}, {"Default Blu-ray Size", ""s}}));
  h.store.failOpen = true;
  h.model.SaveDefaultSizes();
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Message);
  EXPECT_EQ(h.view.boxes[0].text, "Cannot save settings");
}

LocaleFormat british() {
  return test::dayFirstSlashLocale();
}

// A model of the harness's parts under another locale.
MainModel modelUnder(HomeHarness& h, const LocaleFormat& locale) {
  return MainModel{Services{h.store, h.clock, locale, h.view, [](std::string_view) { return false; },
                            [](bool) {}, [&h](const Path&) { return h.disk; }}};
}

TEST(Settings, UnderADayFirstLocaleTheNextStartResumesOnTheSameDay) {
  HomeHarness h;
  {
    auto m = modelUnder(h, british());
    m.LoadSettings();
    m.params.SourcePath = h.source;
    m.params.TargetPath = h.target;
    m.setGbPerImage(23.2);
    m.MonthCalendarCloseUp(makeDay(2012, 2, 3));
  }
  EXPECT_EQ(h.store.string("First Day"), "02/03/2012");
  EXPECT_EQ(h.store.string("GB Per DVD"), "23,2");
  auto m = modelUnder(h, british());
  m.WMStartup({});
  EXPECT_EQ(m.params.MonthCalendar, makeDay(2012, 2, 3));
  EXPECT_DOUBLE_EQ(m.params.GbPerImage, 23.2);
}

TEST(Settings, AJobSavedToTheSettingsFileLoadsBackTheSame) {
  HomeHarness h;
  RegFileStore file(h.dir / "config" / "Halvecor.reg");
  std::filesystem::create_directories(h.source);
  const Path target = h.dir / pathFromText("\xE6\x97\xA5\xE6\x9C\xAC discs");
  JobParameters saved;
  {
    MainModel m{Services{file, h.clock, LocaleFormat::fallback(), h.view, {}, {}, [](const Path&) {
                           return DiskFigures{-1, -1};
                         }}};
    m.LoadSettings();
    m.params.SourcePath = h.source;
    m.EdtTargetExit(pathText(target));
    m.setGbPerImage(8.5);
    m.setImagesToMake(7);
    m.params.BreakAtEndOfMonth = false;
    m.params.DefaultDvdSize = "4.7";
    m.MonthCalendarCloseUp(makeDay(2011, 12, 31));
    saved = m.params;
  }
  MainModel m{Services{file, h.clock, LocaleFormat::fallback(), h.view, {}, {}, [](const Path&) {
                         return DiskFigures{-1, -1};
                       }}};
  m.LoadSettings();
  EXPECT_EQ(m.params.FirstDay, "12/31/2011");
  EXPECT_EQ(m.params.SourcePath, saved.SourcePath);
  EXPECT_EQ(m.params.TargetPath, target);
  EXPECT_DOUBLE_EQ(m.params.GbPerImage, 8.5);
  EXPECT_EQ(m.params.ImagesToMake, 7);
  EXPECT_FALSE(m.params.BreakAtEndOfMonth);
  EXPECT_EQ(m.params.DefaultDvdSize, "4.7");
  EXPECT_EQ(m.params.DefaultBluRaySize, "23.2");
  EXPECT_TRUE(h.view.boxes.empty());
}

}  // namespace
}  // namespace halvecor::test

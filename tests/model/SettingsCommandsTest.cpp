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

// The store starts empty, so every value comes from the defaults.
TEST(LoadSettings, AFirstRunGivesTheDefaultsAndCreatesTheTargetFolder) {
  HomeHarness h;
  h.model.LoadSettings();
  const auto& params = h.model.params;
  EXPECT_EQ(params.FirstDay, "03/21/2012");
  EXPECT_EQ(params.SourcePath, defaultSourceFolder());
  EXPECT_EQ(params.TargetPath, defaultTargetFolder());
  // The default target folder is created on disk while loading, even though nothing is written to
  // the store.
  EXPECT_TRUE(std::filesystem::is_directory(defaultTargetFolder()));
  EXPECT_DOUBLE_EQ(params.GbPerImage, 4.3);
  EXPECT_EQ(params.ImagesToMake, 1);
  EXPECT_TRUE(params.MakeInfFiles);
  EXPECT_TRUE(params.BreakAtEndOfMonth);
  EXPECT_FALSE(params.DeletePrior);
  EXPECT_EQ(params.FileExtension, ".au");
  EXPECT_EQ(params.DefaultDvdSize, "4.3") << "held as the DVD button takes it";
  EXPECT_EQ(params.DefaultBluRaySize, "23.2");
  EXPECT_TRUE(params.MakeChecksumFiles);
  EXPECT_TRUE(h.model.Unusable.empty()) << "a store that lacks values is no fault";
  EXPECT_TRUE(h.store.values.empty()) << "loading never writes";
  EXPECT_TRUE(h.view.boxes.empty());

  // The first save stores every value as the program uses it, the default sizes included.
  h.model.SaveSettings(true);
  // The default sizes are written as the same strings that loading produced.
  EXPECT_EQ(h.store.string("Default DVD Size"), "4.3");
  EXPECT_EQ(h.store.string("Default Blu-ray Size"), "23.2");
  EXPECT_EQ(h.store.string("First Day"), "03/21/2012");
}

// storeFullKey fills every value with a non-default one, and each one must come back as stored.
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

// Each case names the one value to change. stored is what to put under it, and gb, count, dvd and
// bluRay are what loading must yield. The others keep the full key's 4.7, 3, "4.7" and "25".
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

// Only one value of the full key is changed, so any other result shows that the change leaked into
// a neighbouring value.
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

// GB is held to the range 0.5 to 100. A stored value that is not a number, or a missing one, falls
// back to 4.3. The count is held to the range 1 to 50. The all-ones 32-bit count, named negative
// here, also becomes 1. A DVD default that is too small or not a number falls back to 4.3, while a
// large one is kept. An empty Blu-ray default becomes 23.2.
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

// Each value is read on its own: one the key lacks (a key of an older program) takes its default, and
// one of another type is named; neither ends the reading of the values after it.
TEST(LoadSettings, AMissingOrUnreadableValueLeavesTheOthersRead) {
  // The first harness drops one boolean, and the second stores a count as text and a size as an
  // integer.
  HomeHarness h;
  h.storeFullKey();
  h.store.values.erase("Delete Prior");
  h.model.LoadSettings();
  const auto& params = h.model.params;
  EXPECT_FALSE(params.DeletePrior);
  EXPECT_EQ(params.FileExtension, ".wav") << "values after the missing one are loaded";
  EXPECT_EQ(params.DefaultDvdSize, "4.7");
  EXPECT_EQ(params.DefaultBluRaySize, "25");
  EXPECT_EQ(params.FirstDay, "03/15/2012");
  // A missing value is neither named nor shown, since an older key simply lacks it.
  EXPECT_TRUE(h.model.Unusable.empty());
  EXPECT_TRUE(h.view.boxes.empty());

  HomeHarness g;
  g.storeFullKey();
  g.store.values["DVD's To Make"] = "3"s;
  g.store.values["Default DVD Size"] = std::uint32_t{4};
  g.model.LoadSettings();
  // The stored text "3" is not read as a count; the count keeps the default of 1 and not the full
  // key's 3.
  EXPECT_EQ(g.model.params.ImagesToMake, 1) << "the count keeps its default";
  EXPECT_TRUE(g.model.params.DeletePrior) << "values after one of another type are loaded";
  EXPECT_EQ(g.model.params.FileExtension, ".wav");
  // A size stored as an integer falls back to the default "4.3", just as a size that is not a
  // number does.
  EXPECT_EQ(g.model.params.DefaultDvdSize, "4.3");
  EXPECT_EQ(g.model.params.DefaultBluRaySize, "25");
  EXPECT_EQ(g.model.params.TargetPath, g.target);
}

// The newest value: missing (a key of an older program) or unreadable it reads as on, and it ends
// no reading of the values before it.
TEST(LoadSettings, MakeChecksumFilesIsOnUnlessStoredOff) {
  // Missing reads as on, integer 0 as off and integer 1 as on. The text "0" is of another type and
  // also reads as on.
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
  // This half checks a round trip, SaveSettings and then LoadSettings, on a fresh harness.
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
  // A first day stored as a date survives even when it lies before the range, as the 1995 case
  // shows. A number, or a key that cannot be opened, gives the default first day. Text that is no
  // date is kept as it is.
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
  // Each case starts from a fresh full key, so only its own damage applies.
  for (const auto& c : cases) {
    HomeHarness h;
    h.storeFullKey();
    c.damage(h.store);
    h.model.LoadSettings();
    EXPECT_EQ(h.model.params.FirstDay, c.firstDay) << c.what;
  }
}

// What the key holds but a run cannot use is named, each value once; what it lacks is not. Only a
// value of another type whose default decides nothing about what a run takes (a count, a check box)
// lets the window's runs go on.
TEST(LoadSettings, NamesEveryValueARunCannotUse) {
  using Kind = UnusableSetting::Kind;
  // unusable lists the expected findings as name and kind, in the order loading reports them.
  // blocks tells whether any of them stops runs.
  struct Case {
    const char* what;
    std::function<void(HomeHarness&)> change;
    std::vector<std::pair<std::string, Kind>> unusable;
    bool blocks;
  };
  // A missing value produces no finding. Values of another type, text that is no date, missing
  // folders and an unknown extension do produce findings. Only the count and the checksum box, of
  // another type, leave runs possible.
  const std::vector<Case> cases = {
      {"whole key", [](HomeHarness&) {}, {}, false},
      {"an older key without Delete Prior",
       [](HomeHarness& h) { h.store.values.erase("Delete Prior"); },
       {},
       false},
      {"first day missing", [](HomeHarness& h) { h.store.values.erase("First Day"); }, {}, false},
      {"first day a number",
       [](HomeHarness& h) { h.store.values["First Day"] = std::uint32_t{20261102}; },
       {{"First Day", Kind::OtherType}},
       true},
      {"first day empty",
       [](HomeHarness& h) { h.store.values["First Day"] = ""s; },
       {{"First Day", Kind::NotADate}},
       true},
      {"first day cut short",
       [](HomeHarness& h) { h.store.values["First Day"] = "10/01/"s; },
       {{"First Day", Kind::NotADate}},
       true},
      {"source a number",
       [](HomeHarness& h) { h.store.values["SourcePath"] = std::uint32_t{1}; },
       {{"SourcePath", Kind::OtherType}},
       true},
      {"source gone",
       [](HomeHarness& h) { std::filesystem::remove(h.source); },
       {{"SourcePath", Kind::NoFolder}},
       true},
      {"target under a folder that is gone",
       [](HomeHarness& h) { h.store.values["TargetPath"] = pathText(h.dir / "usb" / "discs"); },
       {{"TargetPath", Kind::NoFolder}},
       true},
      {"unknown extension",
       [](HomeHarness& h) { h.store.values["Extension"] = ".mp3"s; },
       {{"Extension", Kind::UnknownType}},
       true},
      {"count as text, then checksums as text",
       [](HomeHarness& h) {
         // Both values are text where an integer is kept. Both are named, in this order, and yet
         // neither blocks.
         h.store.values["DVD's To Make"] = "2"s;
         h.store.values["Make Checksum Files"] = "0"s;
       },
       {{"DVD's To Make", Kind::OtherType}, {"Make Checksum Files", Kind::OtherType}},
       false},
      {"store cannot be opened",
       [](HomeHarness& h) { h.store.failOpen = true; },
       {{"", Kind::NoStore}},
       true},
  };
  for (const auto& c : cases) {
    HomeHarness h;
    h.storeFullKey();
    // The checksum box is stored as an integer in every case, so the whole-key case shows that a
    // value of the right type names nothing.
    h.store.values["Make Checksum Files"] = std::uint32_t{1};
    c.change(h);
    h.model.LoadSettings();
    std::vector<std::pair<std::string, Kind>> named;
    bool blocks = false;
    for (const auto& u : h.model.Unusable) {
      named.emplace_back(u.name, u.kind);
      blocks = blocks || u.blocksRuns();
      // Each named finding must quote its value's name in the problem text. The store finding has
      // an empty name, so it is only checked for a remedy.
      if (!u.name.empty()) EXPECT_NE(u.problem.find("\"" + u.name + "\""), std::string::npos) << u.problem;
      EXPECT_FALSE(u.remedy.empty()) << c.what;
    }
    // The two vectors are compared in order, so a finding reported twice or out of order fails.
    EXPECT_EQ(named, c.unusable) << c.what;
    EXPECT_EQ(blocks, c.blocks) << c.what;
    EXPECT_TRUE(h.view.boxes.empty()) << c.what << ": loading shows nothing itself";
  }
}

// The two file types are known in any letter case, and held as the file type's choices give them.
TEST(LoadSettings, TheExtensionInAnyLetterCase) {
  // An empty extension gives ".au". Upper- or mixed-case forms of the two known types are lowered
  // and produce no finding.
  for (const auto& [stored, expected] : {std::pair{""s, ".au"s}, std::pair{".wav"s, ".wav"s},
                                         std::pair{".WAV"s, ".wav"s}, std::pair{".Au"s, ".au"s}}) {
    HomeHarness h;
    h.storeFullKey();
    h.store.values["Extension"] = stored;
    h.model.LoadSettings();
    EXPECT_EQ(h.model.params.FileExtension, expected) << stored;
    EXPECT_TRUE(h.model.Unusable.empty()) << stored;
  }
}

// A stored folder that is not there is kept as stored, never the default, and nothing is made for
// it: a target whose holding folder is gone (a drive not plugged in) would be made on another disk.
// A missing target under a folder that is there is made, as before.
TEST(LoadSettings, StoredFoldersThatAreNotThereAreKept) {
  // The source is removed, and the target is placed under media/usb, which does not exist.
  HomeHarness h;
  h.storeFullKey();
  std::filesystem::remove(h.source);
  const Path usb = h.dir / "media" / "usb";
  h.store.values["TargetPath"] = pathText(usb / "discs");
  h.model.LoadSettings();
  EXPECT_EQ(h.model.params.SourcePath, h.source);
  EXPECT_EQ(h.model.params.TargetPath, usb / "discs");
  // Loading creates nothing for a missing target, not even its higher folders.
  EXPECT_FALSE(std::filesystem::exists(h.dir / "media"));
  ASSERT_EQ(h.model.Unusable.size(), 2u);
  // The source finding comes first and the target finding second.
  EXPECT_NE(h.model.Unusable[0].problem.find(pathText(h.source)), std::string::npos)
      << h.model.Unusable[0].problem;
  EXPECT_NE(h.model.Unusable[1].problem.find(pathText(usb / "discs")), std::string::npos)
      << h.model.Unusable[1].problem;
  // The message names the target's direct parent as the missing folder, even though the folder
  // above it, media, is missing too.
  EXPECT_NE(h.model.Unusable[1].problem.find(pathText(usb) + "\", is not there"), std::string::npos)
      << h.model.Unusable[1].problem;

  // The holding folder is there: the target is made (or, for a look, only found makeable).
  std::filesystem::create_directories(usb);
  // With false, loading only checks that the target can be made. The finding for the missing
  // source remains, so the count is 1.
  h.model.LoadSettings(false);
  EXPECT_EQ(h.model.Unusable.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(usb / "discs"));
  // Without an argument the target is really created, and still only the source is named.
  h.model.LoadSettings();
  EXPECT_EQ(h.model.Unusable.size(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(usb / "discs"));

  // One that cannot be made at all (a file in its way) is named with the reason.
  ArchiveBuilder::writePatternFile(h.dir / "plain", 1);
  h.store.values["TargetPath"] = pathText(h.dir / "plain" / "discs");
  // In both modes the target is named as impossible to create, and the stored path is kept
  // unchanged.
  for (const bool create : {false, true}) {
    h.model.LoadSettings(create);
    ASSERT_EQ(h.model.Unusable.size(), 2u) << create;
    EXPECT_NE(h.model.Unusable[1].problem.find("cannot be created"), std::string::npos)
        << h.model.Unusable[1].problem;
    EXPECT_EQ(h.model.params.TargetPath, h.dir / "plain" / "discs");
  }
}

// Nothing of a store that cannot be read is known: the job shows the defaults, and no save writes
// them over it, not even once it opens again.
TEST(LoadSettings, AStoreThatCannotBeReadIsNeverWrittenOver) {
  HomeHarness h;
  h.storeFullKey();
  // A copy of the key is kept so that it can be compared after the saves.
  const auto stored = h.store.values;
  h.store.failOpen = true;
  h.model.LoadSettings();
  EXPECT_EQ(h.model.params.FirstDay, "03/21/2012");
  ASSERT_EQ(h.model.Unusable.size(), 1u);
  EXPECT_EQ(h.model.Unusable[0].kind, UnusableSetting::Kind::NoStore);
  EXPECT_TRUE(h.view.boxes.empty());

  // The store opens again. Even so, three different save calls must leave it exactly as it was.
  h.store.failOpen = false;
  h.model.SaveSettings(false);
  h.model.SaveDefaultSizes();
  h.model.SaveSettings(true);
  EXPECT_TRUE(h.store.values == stored);
  EXPECT_EQ(h.view.boxTexts(),
            (std::vector<std::string>{"Cannot save settings",
                                      "Cannot save settings. The settings cannot be read."}));
}

struct FirstDayCase {
  std::string firstDay;
  bool written;
};

// The day that marks the cutoff is not written, and the day after it is. A first day that is not
// written stops no other value from being saved.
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

// No load happens first, so fields left unset keep their fresh values. Default DVD Size is
// therefore written as empty and Break at End of Month as 1.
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
  // A folder name with non-ASCII bytes checks that the path goes through pathText unchanged.
  params.SourcePath = h.dir / pathFromText("Aufnahmen j\xC3\xB6rg");
  h.model.SaveSettings(false);

  // The whole store is compared, so no extra value may appear. First Day is absent because the
  // save was asked without it. Booleans and counts go in as integers, and GB and the sizes as
  // text.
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

// A stored value that cannot be used stays as the store holds it until the operator sets it; the
// values around it are saved as usual.
TEST(SaveSettings, WritesNothingOverWhatCannotBeUsedUntilItIsSet) {
  HomeHarness h;
  h.storeFullKey();
  h.store.values["First Day"] = std::uint32_t{3};
  h.store.values["SourcePath"] = pathText(h.dir / "gone");
  h.store.values["TargetPath"] = std::uint32_t{7};
  h.store.values["Extension"] = ".mp3"s;
  // The count is stored as text, which is of another type. Unlike the blocking values above, it is
  // overwritten by the next save.
  h.store.values["DVD's To Make"] = "5"s;
  h.model.LoadSettings();
  h.model.params.BreakAtEndOfMonth = true;
  h.model.SaveSettings(true);
  // Each value that could not be used keeps its stored type and content through a full save.
  EXPECT_EQ(h.store.integer("First Day"), 3u);
  EXPECT_EQ(h.store.string("SourcePath"), pathText(h.dir / "gone"));
  EXPECT_EQ(h.store.integer("TargetPath"), 7u);
  EXPECT_EQ(h.store.string("Extension"), ".mp3");
  EXPECT_EQ(h.store.integer("Break at End of Month"), 1u);
  EXPECT_EQ(h.store.integer("DVD's To Make"), 1u) << "a count of another type takes the one shown";
  EXPECT_TRUE(h.view.boxes.empty());

  // Each setter saves its own value. Once the operator sets a value, it replaces the unusable one
  // in the store.
  h.model.MonthCalendarCloseUp(makeDay(2012, 3, 1));
  h.model.BtnSourceClick(h.source);
  h.model.BtnTargetClick(h.target);
  EXPECT_EQ(h.store.string("First Day"), "03/01/2012");
  EXPECT_EQ(h.store.string("SourcePath"), pathText(h.source));
  EXPECT_EQ(h.store.string("TargetPath"), pathText(h.target));
  EXPECT_EQ(h.store.string("Extension"), ".mp3") << "no window sets the file type";
}

// The text written is the value as it was when saved. Only after that is the model's value
// replaced by 4.5.
TEST(SaveSettings, ACapacityBelowTheMinimumIsWrittenAsItReadsThenBecomes4Point5) {
  HomeHarness h;
  h.model.params.GbPerImage = 0.3;
  h.model.SaveSettings(false);
  EXPECT_EQ(h.store.string("GB Per DVD"), "0.3");
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.5);
}

// An error box quotes the unreadable text, and no other value is written either.
TEST(SaveSettings, AnUnreadableFirstDayIsShownAndNothingIsWritten) {
  HomeHarness h;
  h.model.params.FirstDay = "someday";
  h.model.SaveSettings(true);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_NE(h.view.boxes[0].text.find("someday"), std::string::npos);
  EXPECT_TRUE(h.store.values.empty());
}

// Writing stops at the failing value. A value written before Extension stays stored, and values
// after it are not written.
TEST(SaveSettings, AFailedWriteIsShownAndWhatCameBeforeIsStored) {
  HomeHarness h;
  h.store.failWriteOf = "Extension";
  h.model.SaveSettings(false);
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Failed to set data for 'Extension'"});
  EXPECT_TRUE(h.store.integer("Break at End of Month").has_value());
  EXPECT_FALSE(h.store.string("Default DVD Size").has_value());
  EXPECT_FALSE(h.store.integer("Delete Prior").has_value());
}

// A key that cannot be opened is shown only when the first day was among the values to save.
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
  // When the commit fails, an error box appears and none of the values reach the store.
  h.store.failCommit = true;
  h.model.SaveSettings(false);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_TRUE(h.store.values.empty());
}

// Only the two sizes are written. The Blu-ray size is empty because a fresh harness never set it.
TEST(SaveDefaultSizes, WritesBothSizesOnly) {
  HomeHarness h;
  h.model.params.DefaultDvdSize = "4.7";
  h.model.SaveDefaultSizes();
  EXPECT_EQ(h.store.values, (std::map<std::string, MemoryStore::Value, std::less<>>{
                                {"Default DVD Size", "4.7"s}, {"Default Blu-ray Size", ""s}}));
  h.store.failOpen = true;
  h.model.SaveDefaultSizes();
  ASSERT_EQ(h.view.boxes.size(), 1u);
  // This failure is shown as a message box, whereas a failed save of the first day is shown as an
  // error box.
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Message);
  EXPECT_EQ(h.view.boxes[0].text, "Cannot save settings");
}

LocaleFormat british() {
  return test::dayFirstSlashLocale();
}

// A model of the harness's parts under another locale.
MainModel modelUnder(HomeHarness& h, const LocaleFormat& locale) {
  // The model shares the harness's store, clock, view and disk figures, so a second model built
  // this way sees what the first one saved.
  return MainModel{Services{h.store, h.clock, locale, h.view, [](std::string_view) { return false; },
                            [](bool) {}, [&h](const Path&) { return h.disk; }}};
}

TEST(Settings, UnderADayFirstLocaleTheNextStartResumesOnTheSameDay) {
  HomeHarness h;
  {
    // The inner scope ends the first model before the second one starts from the same store.
    auto m = modelUnder(h, british());
    m.LoadSettings();
    m.params.SourcePath = h.source;
    m.params.TargetPath = h.target;
    m.setGbPerImage(23.2);
    m.MonthCalendarCloseUp(makeDay(2012, 2, 3));
  }
  // The first day is stored month first even under a day-first locale, while GB is stored with the
  // locale's decimal comma.
  EXPECT_EQ(h.store.string("First Day"), "02/03/2012");
  EXPECT_EQ(h.store.string("GB Per DVD"), "23,2");
  auto m = modelUnder(h, british());
  // Start-up reads both values back under the same locale and lands on the same day and capacity.
  m.WMStartup({});
  EXPECT_EQ(m.params.MonthCalendar, makeDay(2012, 2, 3));
  EXPECT_DOUBLE_EQ(m.params.GbPerImage, 23.2);
}

TEST(Settings, AJobSavedToTheSettingsFileLoadsBackTheSame) {
  HomeHarness h;
  // The settings file is created under a config folder in the harness directory, which is separate
  // from the memory store.
  RegFileStore file(h.dir / "config" / "Halvecor.reg");
  std::filesystem::create_directories(h.source);
  // A target name with non-ASCII bytes checks that the path survives the file store unchanged.
  const Path target = h.dir / pathFromText("\xE6\x97\xA5\xE6\x9C\xAC discs");
  JobParameters saved;
  {
    MainModel m{Services{file, h.clock, LocaleFormat::fallback(), h.view, {}, {}, [](const Path&) {
                           return DiskFigures{-1, -1};
                         }}};
    m.LoadSettings();
    m.params.SourcePath = h.source;
    // The target is set through the edit box's exit handler, from text.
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
  // A fresh model reads everything back from the file alone.
  m.LoadSettings();
  EXPECT_EQ(m.params.FirstDay, "12/31/2011");
  EXPECT_EQ(m.params.SourcePath, saved.SourcePath);
  EXPECT_EQ(m.params.TargetPath, target);
  EXPECT_DOUBLE_EQ(m.params.GbPerImage, 8.5);
  EXPECT_EQ(m.params.ImagesToMake, 7);
  EXPECT_FALSE(m.params.BreakAtEndOfMonth);
  EXPECT_EQ(m.params.DefaultDvdSize, "4.7");
  // The Blu-ray size was never set, so it loads as its default.
  EXPECT_EQ(m.params.DefaultBluRaySize, "23.2");
  EXPECT_TRUE(h.view.boxes.empty());
}

}  // namespace
}  // namespace halvecor::test

// The capacity and the count: the rule that holds the count within the free space, the label, the
// default-size buttons and their menus, the delete check box.
#include <gtest/gtest.h>

#include "HomeHarness.h"

namespace halvecor::test {
namespace {

using namespace std::string_literals;

// A started model on a drive with the given free bytes.
struct Started : HomeHarness {
  // The disk has a total of 2^42 bytes and the given free space; StartupDone is set because before
  // it the count box does not apply the count rule.
  explicit Started(ByteCount freeBytes) {
    disk = {ByteCount{1} << 42, freeBytes};
    model.UpdateDiskSpace();
    model.StartupDone = true;
  }
};

struct CountCase {
  const char* what;
  ByteCount freeBytes;
  double gb;
  int requested;
  int count;
  std::string label;
};

// Gives each parameterised case its readable label in test output.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << c.what;
}

class CountRule : public testing::TestWithParam<CountCase> {};

TEST_P(CountRule, HoldsTheCountWithinTheFreeSpace) {
  const auto& c = GetParam();
  Started h(c.freeBytes);
  h.model.params.GbPerImage = c.gb;
  // Set directly as if typed, so SEdtNumberChange alone applies the rule.
  h.model.params.ImagesToMake = c.requested;  // typed into the box: it reads as typed
  h.model.SEdtNumberChange();
  EXPECT_EQ(h.model.params.ImagesToMake, c.count);
  EXPECT_EQ(h.view.imageSpace, c.label);
}

// Worked examples: 10 GB free at 4.3 fits 2 discs (8.60 GB); 3 GB fits none, yet the count stays
// at 1; 80 typed with 100 GB free gives 23 (100 / 4.3 = 23.25, and 23 × 4.3 = 98.90); a capacity
// of 0 leaves the count as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, CountRule,
    testing::Values(CountCase{"two fit", 10 * kGigabyte, 4.3, 5, 2, "8.60 GB"},
                    CountCase{"none fits", 3 * kGigabyte, 4.3, 5, 1, "4.30 GB"},
                    CountCase{"all fit", 100 * kGigabyte, 4.3, 3, 3, "12.90 GB"},
                    CountCase{"typed above the range", 100 * kGigabyte, 4.3, 80, 23, "98.90 GB"},
                    CountCase{"drive unknown", -1, 4.3, 5, 1, "4.30 GB"},
                    CountCase{"capacity reads 0", 10 * kGigabyte, 0.0, 5, 5, "0.00 GB"}));

// A network target names no drive: the count rule reads no free space for it, while Start's own
// check goes by the share's free space and makes the disc.
TEST(CountRule, ANetworkTargetNamesNoDriveButStartGoesByTheSharesSpace) {
  Started h(100 * kGigabyte);
  // With no drive named, the count rule sees no free space, so 3 drops to 1, the same as an
  // unknown drive.
  h.disk.NamesDrive = false;
  h.model.UpdateDiskSpace();
  h.model.params.ImagesToMake = 3;
  h.model.SEdtNumberChange();
  EXPECT_EQ(h.model.params.ImagesToMake, 1);
  EXPECT_EQ(h.view.imageSpace, "4.30 GB");

  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  h.model.params.MonthCalendar = makeDay(2012, 3, 15);
  // Start checks the share's own free space, so the disc is still made.
  h.model.BtnStartClick();
  EXPECT_TRUE(h.view.boxes.empty()) << h.view.boxTexts().front();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_TRUE(std::filesystem::is_directory(h.target / "20120315 to 20120315"));
}

// 100 GB at 23.2 fits 4 (4.31), so 10 drops to 4; the DVD size would fit 23, but the count stays
// at 4, showing the default buttons only lower it.
TEST(CountRule, TheDefaultButtonsOnlyEverLowerTheCount) {
  Started h(100 * kGigabyte);
  h.model.setImagesToMake(10);
  h.model.BluRayDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 23.2);
  EXPECT_EQ(h.model.params.ImagesToMake, 4);
  EXPECT_EQ(h.view.imageSpace, "92.80 GB");
  h.model.DvdDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.3);
  EXPECT_EQ(h.model.params.ImagesToMake, 4);
  EXPECT_EQ(h.view.imageSpace, "17.20 GB");
}

// Before start-up the count box leaves 5 and writes no label, while setGbPerImage still applies
// the rule: 10 / 4.4 = 2.27 gives 2 and 8.80 GB.
TEST(CountRule, TheCountBoxWaitsForStartUpButTheCapacityBoxDoesNot) {
  HomeHarness h;
  h.disk = {100 * kGigabyte, 10 * kGigabyte};
  h.model.UpdateDiskSpace();
  h.model.params.ImagesToMake = 5;
  h.model.SEdtNumberChange();
  EXPECT_EQ(h.model.params.ImagesToMake, 5);
  EXPECT_EQ(h.view.imageSpace, "");
  h.model.setGbPerImage(4.4);
  EXPECT_EQ(h.model.params.ImagesToMake, 2);
  EXPECT_EQ(h.view.imageSpace, "8.80 GB");
}

TEST(CountRule, AssignedValuesAreHeldWithinTheirRanges) {
  // 2^42 bytes free is enough for every count here, so only the range limits act: 0.5 to 100 GB
  // and 1 to 50 discs.
  Started h(ByteCount{1} << 42);
  for (const auto& [gb, held] : {std::pair{0.2, 0.5}, std::pair{250.0, 100.0}, std::pair{8.5, 8.5}}) {
    h.model.setGbPerImage(gb);
    EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, held);
  }
  for (const auto& [count, held] : {std::pair{0, 1}, std::pair{80, 50}, std::pair{7, 7}}) {
    h.model.setImagesToMake(count);
    EXPECT_EQ(h.model.params.ImagesToMake, held);
  }
}

// A value the operator typed outside a box's range is held to the nearest bound as the box is left;
// a text that reads as no number reads as the minimum.
TEST(CountRule, TypedValuesAreHeldToTheNearestBound) {
  HomeHarness h;
  for (const auto& [typed, held] : std::vector<std::pair<std::string, double>>{
           {"0.2", 0.5}, {"0", 0.5}, {"", 0.5}, {"150", 100.0}, {"4.25", 4.25}})
    EXPECT_EQ(h.model.heldGbPerImage(typed), held) << typed;
  // Held values clamp to 1..50; a number too long for any integer still holds to the top bound,
  // 50.
  for (const auto& [typed, held] : std::vector<std::pair<std::string, int>>{
           {"0", 1}, {"-3", 1}, {"80", 50}, {"", 1}, {"7", 7}, {"99999999999999999999", 50}})
    EXPECT_EQ(MainModel::heldImagesToMake(typed), held) << typed;
  // Until then the count reads as typed.
  for (const auto& [typed, read] : std::vector<std::pair<std::string, int>>{
           {"80", 80}, {"0", 0}, {"7", 7}, {"", 1}, {"-3", 1}, {"7x", 1}, {"1234567890", 1}})
    EXPECT_EQ(MainModel::typedImagesToMake(typed), read) << typed;
}

// The capacity box shows the value the run uses, in the general form.
TEST(CountRule, TheCapacityShowsTheValueTheRunUses) {
  HomeHarness h;
  for (const auto& [gb, text] :
       std::vector<std::pair<double, std::string>>{{4.25, "4.25"}, {5.0, "5"}, {4.3, "4.3"}, {0.5, "0.5"}}) {
    h.model.params.GbPerImage = gb;
    EXPECT_EQ(h.model.GbPerImageText(), text);
  }
}

TEST(DefaultSizes, EmptyDefaultsGiveTheStandardSizes) {
  Started h(ByteCount{1} << 42);
  h.model.setGbPerImage(10);
  h.model.DvdDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.3);
  h.model.BluRayDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 23.2);
  // A stored default that does not read as a number falls back to the standard 4.3.
  h.model.params.DefaultDvdSize = "not a size";
  h.model.DvdDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.3);
}

TEST(DefaultSizes, SettingANewDefaultStoresTheCurrentCapacity) {
  Started h(ByteCount{1} << 42);
  h.model.setGbPerImage(4.7);
  // The current capacity is stored as text under the DVD key only, and the capacity itself is left
  // unchanged.
  h.model.SetDefaultDVDClick();
  EXPECT_EQ(h.store.string("Default DVD Size"), "4.7");
  EXPECT_EQ(h.store.string("Default Blu-ray Size"), "");
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.7);
  h.model.setGbPerImage(10);
  // DVD default now reads the stored 4.7 instead of the standard 4.3.
  h.model.DvdDefaultClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.7);

  h.model.setGbPerImage(50.5);
  h.model.SetDefaultBluRayClick();
  EXPECT_EQ(h.store.string("Default Blu-ray Size"), "50.5");
}

TEST(DefaultSizes, ResetSetsBothTheDefaultAndTheCapacity) {
  Started h(50 * kGigabyte);
  h.model.setImagesToMake(5);
  // A reset stores the standard size and applies it, and the count rule runs: 50 / 23.2 = 2.16
  // gives 2, shown as 46.40 GB.
  h.model.ResetToDefaultBluRayClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 23.2);
  EXPECT_EQ(h.store.string("Default Blu-ray Size"), "23.2");
  EXPECT_EQ(h.model.params.ImagesToMake, 2) << "the count rule ran";
  EXPECT_EQ(h.view.imageSpace, "46.40 GB");

  h.model.setGbPerImage(9);
  h.model.ResetTodefaultDVDClick();
  EXPECT_DOUBLE_EQ(h.model.params.GbPerImage, 4.3);
  EXPECT_EQ(h.store.string("Default DVD Size"), "4.3");
}

TEST(DefaultSizes, AStoreThatCannotBeOpenedSaysSo) {
  Started h(ByteCount{1} << 42);
  // Opening the store fails, so the save ends in a single box with that text.
  h.store.failOpen = true;
  h.model.SetDefaultDVDClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Cannot save settings"});
}

TEST(DeleteCheckBox, AChangeRefreshesTheDriveFiguresAndPumps) {
  HomeHarness h;
  h.disk = {5 * kGigabyte, 2 * kGigabyte};
  // A change re-reads the drive, setting TargetDiskSize from the disk's total of 5 GB, and pumps
  // the view once.
  h.model.setDeletePrior(true);
  EXPECT_EQ(h.model.Disk.TargetDiskSize, 5 * kGigabyte);
  EXPECT_EQ(h.view.pumps, 1);
  // Setting the value it already holds neither re-reads nor pumps.
  h.model.setDeletePrior(true);
  EXPECT_EQ(h.view.pumps, 1) << "no change, no click";
  h.model.setDeletePrior(false);
  EXPECT_EQ(h.view.pumps, 2);
}

}  // namespace
}  // namespace halvecor::test

// The room a disc takes on the target as the plan counts it, and the checks Start makes with it
// before it copies anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/DiscSpace.h"
#include "support/ArchiveBuilder.h"
#include "support/ModelHarness.h"
#include "support/TempDir.h"
#include "util/FileSpace.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr ByteCount kUnit = 4096;
constexpr ByteCount kCluster = 4 * kMegabyte;  // an exFAT drive's cluster
const ByteCount kDisc = bytesPerImage(0.5);

TEST(AllocationUnit, ASizeOfWholeUnitsTakesThoseUnitsAndOneByteMoreTakesOneMore) {
  const AllocationUnit unit(kUnit);
  const std::vector<std::pair<ByteCount, ByteCount>> cases = {
      {0, 0}, {1, kUnit}, {kUnit - 1, kUnit}, {kUnit, kUnit}, {kUnit + 1, 2 * kUnit}, {3 * kUnit, 3 * kUnit}};
  for (const auto& [bytes, takes] : cases) EXPECT_EQ(unit.roundUp(bytes), takes) << bytes;
}

// A recording with more than one name, as a hard link leaves it: deleting a folder gives its room back
// once when every name is in the folder, and nothing while a name elsewhere keeps it.
TEST(FreedByDeleting, AFileWithSeveralNamesIsFreedOnceAndOnlyWithAllItsNames) {
  struct Case {
    const char* what;
    std::vector<Path> otherNames;  // of old/a.au, under the temporary folder
    bool freed;
  };
  const std::vector<Case> cases = {
      {"a second name in the folder", {"old/b.au"}, true},
      {"a second name in a folder within", {"old/day/b.au"}, true},
      {"a second name outside", {"kept/b.au"}, false},
      {"one name more in the folder and one outside", {"old/b.au", "kept/c.au"}, false},
  };
  const AllocationUnit unit(kUnit);
  for (const auto& c : cases) {
    TempDir dir;
    const Path old = dir / "old", file = old / "a.au";
    fs::create_directories(old / "day");
    ArchiveBuilder::writePatternFile(file, 3 * kUnit + 1);
    for (const Path& name : c.otherNames) {
      fs::create_directories((dir / name).parent_path());
      fs::create_hard_link(file, dir / name);
    }
    const ByteCount fileRoom = unit.roundUp(fileSpace(file)->allocated);
    ASSERT_GT(fileRoom, 0) << c.what;
    ByteCount foldersRoom = 0;
    for (const Path& folder : {old, old / "day"}) foldersRoom += unit.roundUp(fileSpace(folder)->allocated);
    EXPECT_EQ(freedByDeleting(old, unit), foldersRoom + (c.freed ? fileRoom : 0)) << c.what;
  }
}

// 0.5 GB discs from 15 March 2012, "today" being 20 April, with the month break.
struct DiscSpaceTest : ::testing::Test {
  ModelHarness h;
  MainModel& m = h.model;

  void SetUp() override {
    m.params.MonthCalendar = makeDay(2012, 3, 15);
    m.params.ImagesToMake = 1;
    m.params.GbPerImage = 0.5;
    m.params.MakeInfFiles = true;
    m.params.BreakAtEndOfMonth = true;
    m.params.MakeChecksumFiles = true;
  }

  // count one-byte call records in Line01 on day.
  void smallFiles(const std::string& day, int count) {
    for (int i = 0; i < count; ++i) h.archive.file("Line01", day, "call" + std::to_string(i) + ".xml", 1);
  }
  std::vector<std::string> discs() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(h.target, ec))
      if (e.is_directory()) names.push_back(pathText(e.path().filename()));
    return names;
  }
};

const std::string kAskFree =
    "There is not enough free space to make the requested DVD sources.\nAdjust the amount and continue?";

// Files of exactly one and two units take one and two units, one byte more than a unit takes two;
// with the target, disc, line and day folders the copy makes, that is what the disc takes.
TEST_F(DiscSpaceTest, FilesOfWholeUnitsTakeThoseUnits) {
  h.archive.file("Line01", "20120315", "a.au", kUnit)
      .file("Line01", "20120315", "b.au", 2 * kUnit)
      .file("Line01", "20120315", "c.au", kUnit + 1);
  h.disk = {ByteCount{1} << 40, ByteCount{1} << 40, kUnit};
  m.params.MakeChecksumFiles = false;
  const DiscPlan plan = m.PlanDiscs(false);
  ASSERT_EQ(plan.discs.size(), 1u);
  EXPECT_EQ(plan.discs[0].spaceTaken, kUnit + 2 * kUnit + 2 * kUnit + 4 * kUnit);
}

// 160 one-byte records on a drive of 4 MiB clusters take 640 MiB: more than the free space, which
// holds the one 0.5 GB disc asked for. Start asks before it copies anything; No leaves everything as
// it was, Yes makes the discs that fit: none.
TEST_F(DiscSpaceTest, ADiscWhoseFilesTakeMoreThanTheFreeSpaceIsNeverBegun) {
  smallFiles("20120315", 160);
  h.disk = {ByteCount{1} << 40, kDisc + kMegabyte, kCluster};

  h.view.yesAnswers = {false};
  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree});
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "");
  EXPECT_TRUE(discs().empty());

  h.view.boxes.clear();
  h.view.yesAnswers = {true};
  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree});
  EXPECT_EQ(h.view.statusLine, "Out of space. Operation Stopped.");
  EXPECT_FALSE(h.view.busy);
  EXPECT_TRUE(discs().empty());
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

// Two discs asked for and room for two by the count; the second disc's 260 records take more than
// what the first leaves. Yes lowers the count to the one disc that fits, and the run completes.
TEST_F(DiscSpaceTest, InAdjustModeTheCountStopsBeforeTheFirstDiscThatDoesNotFit) {
  h.archive.file("Line01", "20120315", "a.au", 100);
  smallFiles("20120402", 260);
  h.disk = {ByteCount{1} << 40, 2 * kDisc + kMegabyte, kCluster};
  m.params.ImagesToMake = 2;

  const DiscPlan plan = m.PlanDiscs(true);
  EXPECT_EQ(plan.spaceCheck, SpaceCheck::AskNotEnoughFree);
  ASSERT_EQ(plan.discs.size(), 1u);
  EXPECT_EQ(plan.end, PlanEnd::Count);

  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree});
  EXPECT_EQ(discs(), std::vector<std::string>{"20120315 to 20120315"});
  EXPECT_EQ(m.params.ImagesToMake, 1);
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_EQ(h.store.string("First Day"), "03/16/2012");
}

// A folder takes what its entries need: on ext4 a day folder of 12,000 files named like
// "20120315_000001_Line01.au" took 645,120 bytes of folder blocks, and 282,624 with names like
// "0001.au". Where folders keep their entries in blocks the plan counts at least the blocks they fill
// and at most what they took; elsewhere at least nothing, at most as much; a folder of a few names
// takes at most a unit.
TEST(FolderTakes, WhatItsEntriesNeedCertainlyWhereFoldersKeepThemInBlocks) {
  const AllocationUnit unit(kUnit);
  struct Case {
    std::size_t names, length;
    ByteCount took;  // on ext4
  };
  for (const Case& c : {Case{12000, 24, 645120}, Case{12000, 7, 282624}}) {
    const std::vector<std::size_t> lengths(c.names, c.length);
    const SpaceRange blocks = folderTakes(lengths, unit, true);
    EXPECT_GT(blocks.least, c.took / 2) << c.length;
    EXPECT_LE(blocks.least, c.took) << c.length;
    EXPECT_GE(blocks.most, c.took) << c.length;
    const SpaceRange elsewhere = folderTakes(lengths, unit, false);
    EXPECT_EQ(elsewhere.least, 0) << c.length;
    EXPECT_GE(elsewhere.most, c.took) << c.length;
  }
  for (const bool inBlocks : {true, false}) {
    const SpaceRange few = folderTakes({8, 8, 12}, unit, inBlocks);
    EXPECT_EQ(few.least, 0);
    EXPECT_EQ(few.most, kUnit);
  }
}

// The day folder of 3,000 files with long names takes blocks beside its files: the disc's room counts
// them.
TEST_F(DiscSpaceTest, ADayFolderOfManyFilesTakesItsBlocksToo) {
  for (int i = 0; i < 3000; ++i)
    h.archive.file("Line01", "20120315", std::string(50, 'c') + std::to_string(10000 + i) + ".xml", 1);
  h.disk = {ByteCount{1} << 40, ByteCount{1} << 40, kUnit};
  h.disk.FoldersInBlocks = true;
  m.params.MakeChecksumFiles = false;
  const DiscPlan plan = m.PlanDiscs(false);
  ASSERT_EQ(plan.discs.size(), 1u);
  // 3,000 entries of 68 bytes fill 49 blocks, and may take twice that.
  EXPECT_GE(plan.discs[0].spaceTaken, 3000 * kUnit + 2 * 49 * kUnit);
}

// Two discs asked for, room for both, and free files (inodes) for the first disc's and ten more:
// the second disc's twenty records and its folders need more. Start asks before it copies anything,
// and Yes makes the disc that fits.
TEST_F(DiscSpaceTest, FreeFilesCountAsTheRoomDoes) {
  h.archive.file("Line01", "20120315", "a.au", 100);
  smallFiles("20120402", 20);
  m.params.ImagesToMake = 2;
  h.disk = {ByteCount{1} << 40, ByteCount{1} << 40, kUnit};
  // The target and its lock, the disc, line and day folders, the recording, the manifest and the label.
  h.disk.FreeFiles = 8 + 10;

  const DiscPlan plan = m.PlanDiscs(true);
  EXPECT_EQ(plan.spaceCheck, SpaceCheck::AskNotEnoughFree);
  ASSERT_EQ(plan.discs.size(), 1u);

  m.BtnStartClick();
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{kAskFree});
  EXPECT_EQ(discs(), std::vector<std::string>{"20120315 to 20120315"});
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_EQ(h.store.string("First Day"), "03/16/2012");
}

}  // namespace
}  // namespace halvecor::test

// A folder the run deletes (an unfinished disc made again, the previous jobs of "Delete Old Files
// First") leaves the discs' sight before anything in it goes: a delete cut short by a power cut or a
// file that will not go never leaves part of a disc under a disc's name, where it would look finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "discs/DiscMark.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUnfinished = "20120315 to 20120316";

struct DeletingDiscs : ::testing::Test {
  ModelHarness h;
  MainModel& m = h.model;

  void SetUp() override {
    m.params.MonthCalendar = makeDay(2012, 3, 15);
    m.params.ImagesToMake = 1;
    m.params.GbPerImage = 4.3;
    m.params.MakeInfFiles = true;
    h.archive.file("Line01", "20120315", "a.au", 100);
  }

  // The folders a run renamed, and where to, in order; and whether the target's names were on the
  // disk before the first call after each rename.
  struct Renamed {
    Path from, to;
    bool flushedFirst = false;
  };
  std::vector<Renamed> renames() const {
    std::vector<Renamed> found;
    const auto calls = h.files.calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].kind != FileCall::Rename || !fs::is_directory(calls[i].path.parent_path())) continue;
      if (!pathText(calls[i].to.filename()).starts_with(".halvecor-deleting-")) continue;
      const bool flushed =
          i + 1 < calls.size() && calls[i + 1].kind == FileCall::FlushFolder && calls[i + 1].path == h.target;
      found.push_back({calls[i].path, calls[i].to, flushed});
    }
    return found;
  }

  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(h.target)) names.push_back(pathText(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DeletingDiscs, AnUnfinishedDiscGoesOutOfSightBeforeItIsDeleted) {
  ArchiveBuilder(h.target / kUnfinished).file("Line01", "20120315", "a.au", 40);
  markBeingMade(h.target / kUnfinished);
  m.BtnStartClick();
  const auto renamed = renames();
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_EQ(renamed[0].from, h.target / kUnfinished);
  EXPECT_EQ(renamed[0].to.parent_path(), h.target);
  EXPECT_TRUE(renamed[0].flushedFirst);
  EXPECT_EQ(entries(), (std::vector<std::string>{".halvecor-run.lock", "20120315 to 20120315"}));
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

TEST_F(DeletingDiscs, DeleteOldFilesFirstTakesEachFolderOutOfSightFirst) {
  ArchiveBuilder(h.target / "20120101 to 20120131").file("Line01", "20120101", "a.au", 40);
  ArchiveBuilder(h.target / "20120201 to 20120229").file("Line01", "20120201", "a.au", 40);
  m.setDeletePrior(true);
  m.BtnStartClick();
  const auto renamed = renames();
  ASSERT_EQ(renamed.size(), 2u);
  for (const auto& r : renamed) EXPECT_TRUE(r.flushedFirst) << pathText(r.from);
  EXPECT_EQ(entries(), (std::vector<std::string>{".halvecor-run.lock", "20120315 to 20120315"}));
}

// What a deletion cut short left out of sight goes at the next Start, and is never taken for a disc.
TEST_F(DeletingDiscs, LeftoversOfADeletionCutShortGoAtTheNextStart) {
  const Path leftover = h.target / ".halvecor-deleting-4242-1";
  ArchiveBuilder(leftover).file("Line01", "20120315", "a.au", 40);
  m.BtnMakeInfClick();
  EXPECT_FALSE(fs::exists(leftover / "autorun.inf"));
  m.BtnStartClick();
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(entries(), (std::vector<std::string>{".halvecor-run.lock", "20120315 to 20120315"}));
}

// The new name not on the disk: nothing of the folder is deleted, and the run says which.
TEST_F(DeletingDiscs, ANameThatCannotBeFlushedDeletesNothing) {
  ArchiveBuilder(h.target / kUnfinished).file("Line01", "20120315", "a.au", 40);
  markBeingMade(h.target / kUnfinished);
  h.files.fail = [this](const FileCall& c) {
    return c.kind == FileCall::FlushFolder && c.path == h.target ? kIoError : SystemError{0};
  };
  EXPECT_THROW(m.BtnStartClick(), std::runtime_error);
  EXPECT_TRUE(isBeingMade(h.target / kUnfinished));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / kUnfinished / "Line01" / "20120315" / "a.au", 40));
}

}  // namespace
}  // namespace halvecor::test

/*
 * Tests WalkDayFolder, which lists one day folder, hands each qualifying file to a callback, pumps
 * the view once for each listed entry, and checks the run's cancel flag at each pump. The
 * fixture's callback records each file's name and size, and whether the wait cursor was on at that
 * moment. So the tests can see that the cursor is on while the walk works and off once it returns,
 * whether the walk completed or was cancelled.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "inventory/DayFolderWalk.h"
#include "support/ArchiveBuilder.h"
#include "support/RecorderView.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

using test::ArchiveBuilder;
using test::RecorderView;
using test::TempDir;

class DayFolderWalkTest : public ::testing::Test {
 protected:
  TempDir dir;
  ArchiveBuilder archive{dir.path()};
  Path day = dir / "L1" / "20120315";
  RecorderView view;
  RunState run;
  std::map<std::string, ByteCount> seen;
  std::vector<bool> cursorWhileWorking;

  // Each file given to the callback lands in seen by name; the cursor state at that moment is
  // appended, one per file.
  WalkResult walk(const Path& folder, const std::string& extension = ".au") {
    return WalkDayFolder(folder, extension, view, run, [&](const DirEntry& e) {
      seen.emplace(pathText(e.name), e.size);
      cursorWhileWorking.push_back(view.waitCursor);
    });
  }
};

TEST_F(DayFolderWalkTest, GivesTheQualifyingFilesAndPassesOverSubFolders) {
  archive.file("L1", "20120315", "a.au", 10)
      .file("L1", "20120315", "b.AU", 20)
      .file("L1", "20120315", "c.wav", 30)
      .file("L1", "20120315", "CallNotes.DAT", 40)
      .file("L1", "20120315", "index.dat", 50)
      .file("L1", "20120315", "x.XML", 60)
      .file("L1", "20120315", ".hidden.au", 70)
      .any("L1/20120315/x.au/inner.au", 80)  // a folder whose name qualifies: neither counted nor entered
      .folder("L1/20120315/notes.dat");
  // Seven files and two folders are made; on POSIX the link to a folder adds a tenth entry, and it
  // is listed but not passed on.
  int listed = 9;
#ifndef _WIN32
  std::filesystem::create_directory_symlink(dir / "L1", day / "link.au");  // a folder too
  ++listed;
#endif

  EXPECT_EQ(walk(day), WalkResult::Completed);

  // Of the names made, only these are passed on: the extension is matched without regard to case,
  // and a dot-name is not skipped, while c.wav, index.dat and all the folders are left out.
  const std::map<std::string, ByteCount> want = {
      {"a.au", 10}, {"b.AU", 20}, {"CallNotes.DAT", 40}, {"x.XML", 60}, {".hidden.au", 70}};
  EXPECT_EQ(seen, want);
  // Skipped files and folders are pumped too, so the count is every listed entry, not only the
  // files passed on.
  EXPECT_EQ(view.pumps, listed);  // one per listed entry
  EXPECT_EQ(cursorWhileWorking, std::vector<bool>(5, true));
  EXPECT_FALSE(view.waitCursor);
}

TEST_F(DayFolderWalkTest, AMissingFolderListsNothing) {
  EXPECT_EQ(walk(dir / "L1" / "20120316"), WalkResult::Completed);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(view.pumps, 0);
  EXPECT_FALSE(view.waitCursor);
}

TEST_F(DayFolderWalkTest, CancelAtAPumpStopsBeforeThatEntry) {
  for (const char* name : {"1.au", "2.au", "3.au", "4.au", "5.au"}) archive.file("L1", "20120315", name, 1);
  // With cancelAt 3, pumps 1 and 2 let two files through, and pump 3 sets the flag, so the walk
  // stops before the third file: two files seen, three pumps.
  for (const int cancelAt : {1, 3, 5}) {
    SCOPED_TRACE(cancelAt);
    seen.clear();
    view.pumps = 0;
    // run persists across rounds, so the flag must be cleared before each one.
    run.Cancelled = false;
    view.onPump = [&](int pump) {
      if (pump == cancelAt) run.Cancelled = true;
    };
    EXPECT_EQ(walk(day), WalkResult::Cancelled);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(cancelAt - 1));
    EXPECT_EQ(view.pumps, cancelAt);
    EXPECT_FALSE(view.waitCursor);
  }
}

}  // namespace
}  // namespace halvecor

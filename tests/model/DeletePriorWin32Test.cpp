// "Delete Old Files First" on Windows, under Wine: folders that are really elsewhere, read-only
// leftovers, and the run's own lock file made read-only with the rest of the target.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "discs/TargetLock.h"
#include "support/ModelHarness.h"
#include "support/UnixLinkWin32.h"
#include "util/WinHandle.h"

namespace halvecor::test {
namespace {

void startOneDisc(ModelHarness& h) {
  h.archive.file("Line01", dayName(2012, 3, 15), "a.au", 100);
  h.model.params.MonthCalendar = makeDay(2012, 3, 15);
  h.model.params.ImagesToMake = 1;
  h.model.params.GbPerImage = 4.3;
  h.model.params.MakeInfFiles = true;
}

// A Unix link in the target, to the archive or to a folder elsewhere, shows as a folder Windows
// cannot remove as a link: Start refuses, naming it, before anything is deleted.
TEST(DeletePriorWin32, AFolderThatIsReallyElsewhereIsRefusedNeverEmptied) {
  for (const bool toArchive : {false, true}) {
    SCOPED_TRACE(toArchive ? "a link to the archive" : "a link to a folder elsewhere");
    ModelHarness h;
    startOneDisc(h);
    const Path outside = h.dir / "outside";
    ArchiveBuilder(outside).any("keep/precious.au", 64);
    ArchiveBuilder(h.target / "20110101 to 20110131").any("old.au", 10);
    const Path link = h.target / "20110101 to 20110131" / "linked";
    if (!makeUnixLink(toArchive ? h.source : outside, link))
      GTEST_SKIP() << "no Unix links: the case needs Wine";
    h.model.params.DeletePrior = true;

    h.model.BtnStartClick();

    ASSERT_EQ(h.view.boxes.size(), 1u);
    EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
    EXPECT_NE(h.view.boxes[0].text.find("will not delete \"" + pathText(link) + "\""), std::string::npos)
        << h.view.boxes[0].text;
    EXPECT_FALSE(h.view.busy);
    EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "keep" / "precious.au", 64));
    EXPECT_TRUE(ArchiveBuilder::hasPattern(h.source / "Line01" / dayName(2012, 3, 15) / "a.au", 100));
    EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / "20110101 to 20110131" / "old.au", 10));
  }
}

// A read-only file directly in the target goes like any other.
TEST(DeletePriorWin32, AReadOnlyFileInTheTargetGoes) {
  ModelHarness h;
  startOneDisc(h);
  ArchiveBuilder(h.target).any("read only.txt", 3);
  ASSERT_TRUE(SetFileAttributesW((h.target / "read only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  h.model.params.DeletePrior = true;

  h.model.BtnStartClick();

  EXPECT_TRUE(h.view.boxes.empty()) << h.view.boxes[0].text;
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_FALSE(std::filesystem::exists(h.target / "read only.txt"));
  EXPECT_TRUE(std::filesystem::exists(h.target / "20120315 to 20120315"));
}

// The run's own lock file, made read-only with everything else in the target (attrib +r /s), is
// taken all the same. Where this user may write a read-only file anyway (root under Wine) the case
// cannot show.
TEST(DeletePriorWin32, TheLockIsTakenWhateverItsAttributes) {
  ModelHarness h;
  startOneDisc(h);
  const Path lock = h.target / Path(kTargetLockName);
  ArchiveBuilder(h.target).any(std::string(kTargetLockName), 0);
  ASSERT_TRUE(SetFileAttributesW(lock.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  if (WinHandle(CreateFileW(lock.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
          .valid())
    GTEST_SKIP() << "this user may write a read-only file (root under Wine): the case cannot show";

  h.model.BtnStartClick();

  EXPECT_TRUE(h.view.boxes.empty()) << h.view.boxes[0].text;
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_TRUE(std::filesystem::exists(h.target / "20120315 to 20120315"));
}

// A file another program holds open cannot go: "Operation Aborted", the status bar names it, and the
// run records it; the run stops there, before any disc, and saves no first day.
TEST(DeletePriorWin32, AnItemThatCannotBeDeletedIsNamed) {
  ModelHarness h;
  startOneDisc(h);
  const Path held = h.target / "in use.txt";
  ArchiveBuilder(h.target).any("in use.txt", 3);
  const WinHandle open(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(open.valid());
  h.model.params.DeletePrior = true;

  h.model.BtnStartClick();

  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Operation Aborted"});
  EXPECT_FALSE(h.model.PreviousJobs.complete);
  EXPECT_EQ(h.model.PreviousJobs.leftover, held);
  const auto& bar = h.view.statusBars;
  EXPECT_NE(std::find(bar.begin(), bar.end(),
                      "Cannot delete \"" + pathText(held) + "\". " + h.model.PreviousJobs.reason),
            bar.end());
  EXPECT_EQ(h.view.statusLine, "Operation Aborted");
  EXPECT_FALSE(h.view.busy);
  EXPECT_FALSE(std::filesystem::exists(h.target / "20120315 to 20120315"));
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

}  // namespace
}  // namespace halvecor::test

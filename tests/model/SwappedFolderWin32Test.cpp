// A folder of the disc swapped for a link mid-run (model/SwappedFolder.h), on Windows. Windows itself
// renames no folder the run holds open; under Wine a program of the machine beneath does, putting a
// Unix link in its place, which the Windows side sees as a plain folder.
#include "model/SwappedFolder.h"
#include "support/UnixLinkWin32.h"

namespace halvecor::test {
namespace {

TEST(SwappedFolderWin32, NoCopyGoesWhereAFolderSwappedForALinkLeads) {
  for (const auto& c : kSwapCases) runSwapCase(c, swapForUnixLink);
}

// The folders of the disc being made are held: Windows' own rename of one fails while the run copies.
TEST(SwappedFolderWin32, AFolderOfTheDiscCannotBeRenamedWhileTheRunHoldsIt) {
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 1);
  m.params.ImagesToMake = 1;
  m.params.GbPerImage = 4.3;
  for (const char* name : {"a.au", "b.au"}) h.archive.file("Line01", "20120301", name, 1000);
  const Path day = h.target / "20120301 to 20120301" / "Line01" / "20120301";
  bool tried = false, renamed = false;
  h.view.onPump = [&](int) {
    if (tried || !std::filesystem::exists(day)) return;
    tried = true;
    renamed = MoveFileExW(day.c_str(), (h.dir / "moved").c_str(), 0) != 0;
  };
  m.BtnStartClick();
  EXPECT_TRUE(tried);
  EXPECT_FALSE(renamed);
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
}

}  // namespace
}  // namespace halvecor::test

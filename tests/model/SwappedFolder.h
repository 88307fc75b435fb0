#pragma once

// A folder of the disc being made is moved out of the target and a link to another folder outside it
// put in its place, while the run copies: between two files, or as the second file is being created
// (after the run looked at the folder and before the copy is made). The run fails naming the folder,
// nothing is written where the link leads, nothing of the run's stays where the folder went, and the
// disc stays marked with no first day saved past it. Each system supplies how a folder is swapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "discs/DiscMark.h"
#include "discs/FileErrors.h"
#include "support/ModelHarness.h"

namespace halvecor::test {

struct SwapCase {
  const char* what;
  bool lineFolder;    // the line folder above the day's, else the day folder itself
  bool duringCreate;  // as the second file of the day is created, else in a pump between two files
};

inline const std::vector<SwapCase> kSwapCases = {
    {"the day folder, between two files", false, false},
    {"the day folder, as a file is created in it", false, true},
    {"the line folder, between two files", true, false},
};

// swap(folder, movedTo, linkTo): moves folder to movedTo and puts at its name a link to linkTo; false
// when the system here cannot (the test then skips).
inline void runSwapCase(
    const SwapCase& c,
    const std::function<bool(const Path& folder, const Path& movedTo, const Path& linkTo)>& swap) {
  SCOPED_TRACE(c.what);
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 1);
  m.params.ImagesToMake = 1;
  m.params.GbPerImage = 4.3;
  m.params.MakeChecksumFiles = true;
  for (const char* name : {"a.au", "b.au", "c.au"}) h.archive.file("Line01", "20120301", name, 1000);
  const Path disc = h.target / "20120301 to 20120301";
  const Path day = disc / "Line01" / "20120301";
  const Path swapped = c.lineFolder ? day.parent_path() : day;
  const Path outside = h.dir / "elsewhere", moved = h.dir / "moved";
  std::filesystem::create_directories(outside);
  const auto before = h.store.values;

  bool done = false, swappable = true;
  const auto swapNow = [&] {
    done = true;
    swappable = swap(swapped, moved, outside);
  };
  const auto copiesInDay = [&] {
    int n = 0;
    for (const auto& call : h.files.calls())
      if (call.kind == FileCall::CreateFile && call.path.parent_path() == day) ++n;
    return n;
  };
  if (c.duringCreate) {
    // The call is noted before it is made: the second one in the day is the second file's.
    h.files.fail = [&](const FileCall& call) -> SystemError {
      if (!done && call.kind == FileCall::CreateFile && call.path.parent_path() == day && copiesInDay() == 2)
        swapNow();
      return 0;
    };
  } else {
    // A pump with the first copy done and the second not begun.
    h.view.onPump = [&](int) {
      if (!done && !m.Run.CopyInProgress && copiesInDay() == 1) swapNow();
    };
  }
  try {
    m.BtnStartClick();
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    if (!swappable) GTEST_SKIP() << "no folder can be swapped for a link here";
    EXPECT_NE(std::string(e.what()).find("\"" + pathText(swapped) + "\": "), std::string::npos) << e.what();
  }
  ASSERT_TRUE(done) << "the folder was never swapped";
  EXPECT_TRUE(std::filesystem::is_empty(outside)) << "a copy went through the link";
  // Where the folder went holds what was in it before it went, and nothing the run put there after.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(moved))
    if (!entry.is_directory()) left.push_back(pathText(entry.path().filename()));
  EXPECT_EQ(left.size(), 1u);
  EXPECT_TRUE(isBeingMade(disc));
  EXPECT_TRUE(h.store.values == before) << "a first day was saved";
  m.BtnCancelClick();
}

}  // namespace halvecor::test

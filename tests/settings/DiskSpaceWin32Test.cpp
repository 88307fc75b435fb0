// Drive figures on Windows: the drive is the path's first letter, in either case.
#include <gtest/gtest.h>

#include "settings/DiskSpace.h"

namespace halvecor {
namespace {

TEST(DiskFigures, TheFirstLetterNamesTheDrive) {
  const auto c = queryDiskFigures(Path(L"C:\\DVD Images"));
  EXPECT_GT(c.TargetDiskSize, 0);
  EXPECT_GE(c.TargetDiskFree, 0);
  EXPECT_EQ(queryDiskFigures(Path(L"c:\\not\\there")).TargetDiskSize, c.TargetDiskSize);
}

TEST(DiskFigures, APathWithoutADriveLetterHasNone) {
  for (const Path p : {Path(), Path(L"\\\\server\\share\\discs"), Path(L"1discs"), Path(L".\\discs")}) {
    const auto figures = queryDiskFigures(p);
    EXPECT_EQ(figures.TargetDiskSize, -1) << p;
    EXPECT_EQ(figures.TargetDiskFree, -1) << p;
  }
}

}  // namespace
}  // namespace halvecor

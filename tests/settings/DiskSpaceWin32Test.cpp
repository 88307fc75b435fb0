// Drive figures on Windows: the drive is the path's first letter, in either case.
#include <windows.h>

#include <gtest/gtest.h>

#include "settings/DiskSpace.h"

namespace halvecor {
namespace {

TEST(DiskFigures, TheFirstLetterNamesTheDrive) {
  const auto c = queryDiskFigures(Path(L"C:\\DVD Images"));
  EXPECT_GT(c.TargetDiskSize, 0);
  EXPECT_GE(c.TargetDiskFree, 0);
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  ASSERT_TRUE(GetDiskFreeSpaceW(L"C:\\", &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters));
  EXPECT_EQ(c.AllocationUnit, ByteCount{sectorsPerCluster} * ByteCount{bytesPerSector});
  EXPECT_EQ(queryDiskFigures(Path(L"c:\\not\\there")).TargetDiskSize, c.TargetDiskSize);
}

TEST(DiskFigures, APathWithoutADriveLetterHasNone) {
  for (const Path p : {Path(), Path(L"\\\\server\\share\\discs"), Path(L"1discs"), Path(L".\\discs")}) {
    const auto figures = queryDiskFigures(p);
    EXPECT_EQ(figures.TargetDiskSize, -1) << p;
    EXPECT_EQ(figures.TargetDiskFree, -1) << p;
  }
}

TEST(DiskFigures, ADriveLetterNoDriveAnswersToHasNone) {
  const DWORD drives = GetLogicalDrives();
  wchar_t letter = L'Y';
  while (letter > L'D' && (drives & (1u << (letter - L'A'))) != 0) --letter;
  if (letter == L'D') GTEST_SKIP() << "every drive letter is taken";
  for (const std::wstring& path : {std::wstring(1, letter) + L":\\DVD Images",
                                   std::wstring(1, static_cast<wchar_t>(letter - L'A' + L'a')) + L":\\x"}) {
    const auto figures = queryDiskFigures(Path(path));
    EXPECT_EQ(figures.TargetDiskSize, -1) << pathText(Path(path));
    EXPECT_EQ(figures.TargetDiskFree, -1) << pathText(Path(path));
  }
}

}  // namespace
}  // namespace halvecor

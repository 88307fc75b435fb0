// Drive figures on Windows: the drive is the path's first letter, in either case.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/DiskSpace.h"
#include "support/TempDir.h"
#include "util/LongPath.h"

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

// Where Wine has no share to ask, the system's answers are given: each form of a path is asked at the
// root of its drive or share, and only a path that begins with a drive letter names a drive for the
// count rule.
TEST(DiskFigures, EachFormIsAskedAtItsDrivesOrSharesRoot) {
  struct Case {
    std::wstring target;
    std::wstring root;  // empty: nothing to ask
    bool namesDrive;
  };
  const std::vector<Case> cases = {
      {L"C:\\DVD Images", L"C:\\", true},
      {L"d:\\discs", L"d:\\", true},
      {L"\\\\server\\share\\discs", L"\\\\server\\share\\", false},
      {L"\\\\server\\share", L"\\\\server\\share\\", false},
      {L"//server/share/discs", L"\\\\server\\share\\", false},
      {L"\\\\?\\UNC\\server\\share\\discs", L"\\\\server\\share\\", false},
      {L"\\\\?\\T:\\discs", L"T:\\", false},
      {L"\\\\server", L"", false},
      {L"\\\\.\\T:\\", L"", false},
      {L".\\discs", L"", false},
      {L"", L"", false},
  };
  const DiskFigures answer{ByteCount{8} << 40, ByteCount{3} << 40, 65536};
  for (const auto& c : cases) {
    std::vector<std::wstring> asked;
    const auto figures = diskFiguresOf(Path(c.target), [&](const Path& root) -> std::optional<DiskFigures> {
      asked.push_back(root.native());
      return answer;
    });
    const std::string what = pathText(Path(c.target));
    EXPECT_EQ(figures.NamesDrive, c.namesDrive) << what;
    if (c.root.empty()) {
      EXPECT_TRUE(asked.empty()) << what;
      EXPECT_EQ(figures.TargetDiskFree, -1) << what;
      continue;
    }
    EXPECT_EQ(asked, std::vector<std::wstring>{c.root}) << what;
    EXPECT_EQ(figures.TargetDiskSize, answer.TargetDiskSize) << what;
    EXPECT_EQ(figures.TargetDiskFree, answer.TargetDiskFree) << what;
    EXPECT_EQ(figures.AllocationUnit, answer.AllocationUnit) << what;
  }
  // A share the system cannot reach has no figures.
  const auto unreachable = diskFiguresOf(Path(L"\\\\server\\share\\discs"),
                                         [](const Path&) { return std::optional<DiskFigures>{}; });
  EXPECT_EQ(unreachable.TargetDiskSize, -1);
  EXPECT_EQ(unreachable.TargetDiskFree, -1);
}

// A folder that exists is asked itself, and one not made yet at its nearest folder that exists: a
// volume mounted in a folder, or reached through a junction, answers there for itself, where the
// root of the drive holding the folder would answer for another.
TEST(DiskFigures, AnExistingFolderIsAskedItself) {
  test::TempDir dir;
  const Path made = dir / "discs";
  std::filesystem::create_directories(made);
  const std::wstring expected = longPathW(made) + L"\\";
  for (const Path& target : {made, made / "not" / "yet"}) {
    std::vector<std::wstring> asked;
    diskFiguresOf(target, [&](const Path& folder) -> std::optional<DiskFigures> {
      asked.push_back(folder.native());
      return DiskFigures{1, 1, 1};
    });
    EXPECT_EQ(asked, std::vector<std::wstring>{expected}) << pathText(target);
  }
}

// Under Wine, a memory file system of 64 MiB mounted in a folder of the Unix side (where the tests
// run as root, scripts/windows-tests.sh mounts one and names its folder in
// HALVECOR_TEST_MOUNTED_FOLDER): a target in it, or to be made in it, has its figures.
TEST(DiskFigures, AVolumeMountedInAFolderAnswersForItself) {
  const char* mounted = std::getenv("HALVECOR_TEST_MOUNTED_FOLDER");
  if (mounted == nullptr || *mounted == '\0')
    GTEST_SKIP() << "no volume mounted in a folder here (scripts/windows-tests.sh mounts one as root)";
  for (const Path& target : {pathFromText(mounted), pathFromText(mounted) / "DVD Images"}) {
    const auto figures = queryDiskFigures(target);
    EXPECT_EQ(figures.TargetDiskSize, ByteCount{64} << 20) << pathText(target);
    EXPECT_GE(figures.TargetDiskFree, ByteCount{60} << 20) << pathText(target);
    EXPECT_GT(figures.AllocationUnit, 0) << pathText(target);
  }
}

}  // namespace
}  // namespace halvecor

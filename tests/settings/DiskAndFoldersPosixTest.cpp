// Drive figures of the target and the default folders of a first run.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "settings/DefaultFolders.h"
#include "settings/DiskSpace.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

using test::ScopedEnv;

TEST(DiskFigures, AFolderNotYetCreatedCountsOnItsNearestExistingFolder) {
  test::TempDir dir;
  struct statvfs fs {};
  ASSERT_EQ(statvfs(dir.path().c_str(), &fs), 0);
  const auto total = static_cast<ByteCount>(fs.f_blocks) * static_cast<ByteCount>(fs.f_frsize);

  const auto figures = queryDiskFigures(dir / "not" / "yet" / "DVD Images");
  EXPECT_EQ(figures.TargetDiskSize, total);
  EXPECT_GE(figures.TargetDiskFree, 0);
  EXPECT_LE(figures.TargetDiskFree, figures.TargetDiskSize);
  EXPECT_EQ(figures.AllocationUnit, static_cast<ByteCount>(fs.f_frsize));
}

TEST(DiskFigures, EmptyOrRelativePathsHaveNone) {
  for (const Path p : {Path(), Path("relative/folder"), Path("C:\\DVD Images"), Path("\\\\server\\share")}) {
    const auto figures = queryDiskFigures(p);
    EXPECT_EQ(figures.TargetDiskSize, -1) << p;
    EXPECT_EQ(figures.TargetDiskFree, -1) << p;
  }
}

TEST(DefaultFolders, LieInTheHomeFolder) {
  ScopedEnv home("HOME", "/home/j\xC3\xB6rg");
  EXPECT_EQ(homeFolder(), pathFromText("/home/j\xC3\xB6rg"));
  EXPECT_EQ(defaultSourceFolder(), pathFromText("/home/j\xC3\xB6rg"));
  EXPECT_EQ(defaultTargetFolder(), pathFromText("/home/j\xC3\xB6rg/DVD Images"));
}

TEST(DefaultFolders, WithoutHomeTheUsersEntryGivesIt) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  for (const auto& unset : {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv home("HOME", unset);
    EXPECT_EQ(homeFolder(), Path(entry->pw_dir));
  }
}

}  // namespace
}  // namespace halvecor

// Drive figures of the target and the default folders of a first run.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "settings/DefaultFolders.h"
#include "settings/DiskSpace.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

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

// A file system mounted in a folder of another: a target in it, or to be made in it, counts on that
// file system, never on the one that holds the folder; where the user may not look into it, the
// figures are unknown, not those of the file system above. In a child with a mount namespace of its
// own, as root (elsewhere the test skips).
TEST(DiskFigures, AFileSystemMountedInAFolderAnswersForItself) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  test::TempDir dir;
  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all |
                                               std::filesystem::perms::group_read |
                                               std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
  const Path volume = dir / "volume";
  std::filesystem::create_directories(volume);
  constexpr int kCannotMount = 100;
  const auto status = test::runInChild([&] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("halvecor-test", volume.c_str(), "tmpfs", 0, "size=8m,mode=0700") != 0)
      return kCannotMount;
    for (const Path& target : {volume, volume / "not" / "yet" / "DVD Images"})
      if (queryDiskFigures(target).TargetDiskSize != ByteCount{8} << 20) return 1;
    if (!test::dropPrivileges()) return kCannotMount;
    const auto hidden = queryDiskFigures(volume / "DVD Images");
    return hidden.TargetDiskSize == -1 && hidden.TargetDiskFree == -1 ? 0 : 2;
  });
  if (status == kCannotMount) GTEST_SKIP() << "no mount namespace of our own with a tmpfs in it";
  EXPECT_NE(status, 1) << "the mounted file system was not the one asked";
  EXPECT_NE(status, 2) << "a folder the user may not look into gave another file system's figures";
  EXPECT_EQ(status, 0);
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

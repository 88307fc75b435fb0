#include "discs/DeleteGuard.h"

#include <gtest/gtest.h>

#include <vector>

#include "DeleteGuardFixture.h"
#include "support/PrivateMounts.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DeleteGuardTest, RefusesTheRootAndSeesThroughLinks) {
  EXPECT_NE(refusal("/").find("the root of a drive or file system"), std::string::npos);
  fs::create_directory_symlink(source, dir / "link");
  EXPECT_NE(refusal(dir / "link").find("the source folder"), std::string::npos);
}

// Bind mounts show a folder at another place without a link: the archive, a line of it or the home
// folder reached so is known by its identity, and the folders above a part of a file system mounted on
// its own are those of the file system itself.
TEST_F(DeleteGuardTest, BindMountsAreSeenThrough) {
  if (!privateMounts()) GTEST_SKIP() << kNoPrivateMounts;
  fs::create_directories(source / "Line01" / "20240101");
  fs::create_directories(dir / "elsewhere" / "discs" / "archive");
  for (const char* view : {"as-source", "as-line", "as-home", "as-discs", "as-archive"})
    fs::create_directories(dir / "views" / view);
  std::vector<Mounted> mounts;
  mounts.push_back(Mounted::bind(source, dir / "views" / "as-source"));
  mounts.push_back(Mounted::bind(source / "Line01", dir / "views" / "as-line"));
  mounts.push_back(Mounted::bind(home, dir / "views" / "as-home"));
  mounts.push_back(Mounted::bind(dir / "elsewhere" / "discs", dir / "views" / "as-discs"));
  mounts.push_back(Mounted::bind(dir / "elsewhere" / "discs" / "archive", dir / "views" / "as-archive"));
  for (const auto& mount : mounts) ASSERT_TRUE(mount.ok());

  struct Case {
    Path folder;
    Path source;  // the archive as the run names it
    const char* why;
  };
  const Path views = dir / "views";
  const std::vector<Case> cases = {
      {views / "as-source", source, "the source folder"},
      {views / "as-line" / "20240101", source, "a folder inside the source folder"},
      {views / "as-home", source, "your home folder"},
      {views / "as-discs", source, "the root of a drive or file system"},
      // The archive named through a view of a folder inside the target.
      {dir / "elsewhere" / "discs", views / "as-archive", "a folder that holds the source folder"},
      {dir / "elsewhere", views / "as-archive", "a folder that holds the source folder"},
  };
  for (const auto& c : cases) {
    const auto refusal = deleteRefusal(c.folder, c.source, home);
    ASSERT_TRUE(refusal) << pathText(c.folder);
    EXPECT_EQ(*refusal, "Delete Old Files First will not delete \"" + pathText(c.folder) + "\": it is " +
                            c.why + ". Choose another target folder, or clear Delete Old Files First.");
  }
  EXPECT_EQ(targetRefusal(views / "as-line", source),
            "Start will not make discs in \"" + pathText(views / "as-line") +
                "\": it is a folder inside the source folder. Choose another target folder.");
  EXPECT_EQ(deleteRefusal(discs, source, home), std::nullopt);
}

// A file system mounted beneath the target, or a folder mounted there from elsewhere, is never
// entered: the delete is refused, naming it.
TEST_F(DeleteGuardTest, AMountBeneathTheTargetRefusesTheDelete) {
  if (!privateMounts()) GTEST_SKIP() << kNoPrivateMounts;
  for (const char* at : {"old/usb", "old/view"}) fs::create_directories(discs / at);
  fs::create_directories(dir / "outside");
  for (const bool bind : {false, true}) {
    const Path at = discs / "old" / (bind ? "view" : "usb");
    const Mounted mount = bind ? Mounted::bind(dir / "outside", at) : Mounted::tmpfs(at);
    ASSERT_TRUE(mount.ok());
    EXPECT_EQ(deleteContentsRefusal(discs, source),
              "Delete Old Files First will not delete \"" + pathText(at) +
                  "\": another file system is mounted there, and the delete never goes into one. Unmount "
                  "it, or clear Delete Old Files First.");
  }
  EXPECT_EQ(deleteContentsRefusal(discs, source), std::nullopt);
}

TEST(FileSystemRoot, TheRootAndAMountPointAreRootsAnOrdinaryFolderIsNot) {
  EXPECT_TRUE(isFileSystemRoot("/"));
  if (fs::exists("/proc/self")) EXPECT_TRUE(isFileSystemRoot("/proc"));
  TempDir dir;
  EXPECT_FALSE(isFileSystemRoot(dir.path()));
}

}  // namespace
}  // namespace halvecor::test

#include "discs/DeleteGuard.h"

#include <gtest/gtest.h>

#include "DeleteGuardFixture.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DeleteGuardTest, RefusesTheRootAndSeesThroughLinks) {
  EXPECT_NE(refusal("/").find("the root of a drive or file system"), std::string::npos);
  fs::create_directory_symlink(source, dir / "link");
  EXPECT_NE(refusal(dir / "link").find("the source folder"), std::string::npos);
}

TEST(FileSystemRoot, TheRootAndAMountPointAreRootsAnOrdinaryFolderIsNot) {
  EXPECT_TRUE(isFileSystemRoot("/"));
  if (fs::exists("/proc/self")) EXPECT_TRUE(isFileSystemRoot("/proc"));
  TempDir dir;
  EXPECT_FALSE(isFileSystemRoot(dir.path()));
}

}  // namespace
}  // namespace halvecor::test

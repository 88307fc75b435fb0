#include "build/DeleteGuard.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

struct DeleteGuardTest : ::testing::Test {
  TempDir dir;
  Path home = dir / "home";
  Path source = dir / "data" / "archive";
  Path discs = dir / "data" / "discs";
  void SetUp() override {
    for (const auto& p : {home, source, discs}) fs::create_directories(p);
  }
  std::string refusal(const Path& folder) { return deleteRefusal(folder, source, home).value_or(""); }
};

TEST_F(DeleteGuardTest, RefusesRootsHomeAndTheSourceWithTheFoldersAboveThem) {
  EXPECT_NE(refusal("/").find("the root of a drive or file system"), std::string::npos);
  EXPECT_NE(refusal(source).find("it is the source folder"), std::string::npos);
  EXPECT_NE(refusal(dir / "data").find("a folder that holds the source folder"), std::string::npos);
  EXPECT_NE(refusal(home).find("your home folder"), std::string::npos);
  // The temporary folder holds both; the source is named first.
  EXPECT_NE(refusal(dir.path()).find("holds the source folder"), std::string::npos);
  EXPECT_EQ(refusal(source), "Delete Old Files First will not delete \"" + pathText(source) +
                                 "\": it is the source folder. Choose another target folder, or clear Delete "
                                 "Old Files First.");
}

TEST_F(DeleteGuardTest, SeesThroughOtherNamesOfTheSameFolder) {
  fs::create_directory_symlink(source, dir / "link");
  EXPECT_NE(refusal(dir / "link").find("the source folder"), std::string::npos);
  EXPECT_NE(refusal(source / ".." / ".." / "data" / "").find("holds the source folder"), std::string::npos);
}

TEST_F(DeleteGuardTest, AllowsAnOrdinaryTargetAndOneThatDoesNotExist) {
  EXPECT_EQ(deleteRefusal(discs, source, home), std::nullopt);
  EXPECT_EQ(deleteRefusal(source / "discs-inside", source, home), std::nullopt);
  fs::create_directories(source / "discs-inside");
  EXPECT_EQ(deleteRefusal(source / "discs-inside", source, home), std::nullopt)
      << "a target kept inside the source folder may be deleted";
}

TEST(FileSystemRoot, TheRootAndAMountPointAreRootsAnOrdinaryFolderIsNot) {
  EXPECT_TRUE(isFileSystemRoot("/"));
  if (fs::exists("/proc/self")) EXPECT_TRUE(isFileSystemRoot("/proc"));
  TempDir dir;
  EXPECT_FALSE(isFileSystemRoot(dir.path()));
}

}  // namespace
}  // namespace halvecor::test

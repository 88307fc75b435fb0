// Whether a target folds letter case, told on POSIX systems by the folder itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "util/NameCase.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;

TEST(FileSystemFoldsCase, AFolderOfThisFileSystemKeepsCase) {
  test::TempDir dir;
  EXPECT_FALSE(fileSystemFoldsCase(dir.path()));
  { std::ofstream(dir / "Line01") << "x"; }
  EXPECT_FALSE(fileSystemFoldsCase(dir.path()));
  EXPECT_FALSE(fileSystemFoldsCase(dir / "not" / "made" / "yet"));
}

// A file system that folds case finds an entry under its name in the other case, as the same file:
// two names of one file stand in for it here.
TEST(FileSystemFoldsCase, AFolderThatFindsAnEntryUnderItsOtherCaseFoldsCase) {
  test::TempDir dir;
  { std::ofstream(dir / "Name") << "x"; }
  std::error_code ec;
  fs::create_hard_link(dir / "Name", dir / "nAME", ec);
  if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
  EXPECT_TRUE(fileSystemFoldsCase(dir.path()));
  EXPECT_TRUE(fileSystemFoldsCase(dir / "discs"));  // not made yet: made in that folder
}

TEST(CaseKey, BytesThatAreNoUtf8StayAsTheyAre) {
  EXPECT_EQ(caseKey(Path("a\xFF"
                         "b")),
            "A\xFF"
            "B");
  EXPECT_EQ(caseKey(Path("\xC3")), "\xC3");
}

}  // namespace
}  // namespace halvecor

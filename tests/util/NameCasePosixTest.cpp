// Whether a target folds letter case, told on POSIX systems by the folder itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/ExfatDrive.h"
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

// The names already in the folder decide nothing: two names of one file that differ in case do not
// make a file system that keeps case fold it (the probe creates its own name, in a folder of its
// own), and the probe leaves nothing behind.
TEST(FileSystemFoldsCase, NamesAlreadyInTheFolderDecideNothing) {
  test::TempDir dir;
  { std::ofstream(dir / "Name") << "x"; }
  std::error_code ec;
  fs::create_hard_link(dir / "Name", dir / "nAME", ec);
  if (ec) GTEST_SKIP() << "no hard links here: " << ec.message();
  EXPECT_FALSE(fileSystemFoldsCase(dir.path()));
  EXPECT_FALSE(fileSystemFoldsCase(dir / "discs"));  // not made yet: made in that folder
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"Name", "nAME"}));
}

// exFAT through FUSE: the kernel sees no exFAT, and a name looked up in the other case is found as a
// file of another number. Empty or not, the target folds case, and the probe leaves nothing there.
TEST(FileSystemFoldsCase, ExfatThroughFuseFoldsCaseEmptyOrNot) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an exFAT image through FUSE needs root";
  test::TempDir dir;
  const test::ExfatDrive drive(dir.path());
  if (!drive.mounted()) GTEST_SKIP() << "no exFAT file system through FUSE here: " << drive.error();
  EXPECT_TRUE(fileSystemFoldsCase(drive.root()));
  EXPECT_TRUE(fileSystemFoldsCase(drive.root() / "discs"));
  { std::ofstream(drive.root() / "a.au") << "x"; }
  EXPECT_TRUE(fileSystemFoldsCase(drive.root()));
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(drive.root())) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, std::set<std::string>{"a.au"});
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

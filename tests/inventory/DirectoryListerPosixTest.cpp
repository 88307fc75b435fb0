// Listing on POSIX: dot-names are hidden, links are followed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>

#include "DirectoryListerFixture.h"
#include "support/Unprivileged.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DirectoryListerTest, DotNamesAreHiddenAndLinksAreFollowed) {
  tree.any(".hidden.au", 3).any("star*? \\back", 2).any("Sub/inner.au", 100).any("a.au", 5).folder(".dot");
  fs::create_directory_symlink(dir / "Sub", dir / "LinkToSub");
  fs::create_symlink(dir / "a.au", dir / "LinkToFile");
  fs::create_symlink(dir / "gone", dir / "Dangling");
  expectListing(dir.path(), {
                                {".hidden.au", {false, true, 3}},
                                {"star*? \\back", {false, false, 2}},
                                {"Sub", {true, false, 0}},
                                {"a.au", {false, false, 5}},
                                {".dot", {true, true, 0}},
                                {"LinkToSub", {true, false, 0}},
                                {"LinkToFile", {false, false, 5}},
                                {"Dangling", {false, false, 0}},  // never a folder
                            });
}

// A folder that is there but may not be read, or looked into, must not pass for an empty or a missing
// one: its recordings would be skipped. Run as an ordinary user, since root reads any mode.
TEST_F(DirectoryListerTest, AFolderThatCannotBeReadIsAnErrorNotAnEmptyFolder) {
  struct Case {
    const char* what;
    mode_t mode;            // of the folder Line, which holds the folder Day with one file
    const char* listed;     // the folder listed, under the test folder
    unsigned long listing;  // its error
    unsigned long lookup;   // isVisibleFolder's error for Line/Day
  };
  const std::vector<Case> cases = {
      {"readable", 0755, "Line/Day", 0, 0},  {"mode 000", 0000, "Line", EACCES, EACCES},
      {"mode 333", 0333, "Line", EACCES, 0}, {"mode 666", 0666, "Line/Day", EACCES, EACCES},
      {"missing", 0755, "Line/Gone", 0, 0},
  };
  tree.any("Line/Day/0001.au", 10);
  giveToUnprivileged(dir.path());
  for (const auto& c : cases) {
    ASSERT_EQ(chmod((dir / "Line").c_str(), c.mode), 0);
    const auto status = runUnprivileged([&] {
      DirectoryLister lister(dir / c.listed);
      while (lister.next()) {
      }
      unsigned long lookup = 99;
      const bool found = isVisibleFolder(dir / "Line" / "Day", &lookup);
      if (lister.error() != c.listing) return 1;
      if (lookup != c.lookup) return 2;
      return found == (c.lookup == 0) ? 0 : 3;
    });
    ASSERT_EQ(chmod((dir / "Line").c_str(), 0755), 0);
    if (!status) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(*status, 0) << c.what << ": 1 listing error, 2 lookup error, 3 lookup result";
  }
}

TEST_F(DirectoryListerTest, APathTooLongForTheSystemIsAnErrorNotAMissingFolder) {
  const Path tooLong = dir / Path(std::string(5000, 'x'));
  DirectoryLister lister(tooLong / "Day");
  EXPECT_FALSE(lister.next());
  EXPECT_EQ(lister.error(), static_cast<unsigned long>(ENAMETOOLONG));
  unsigned long error = 0;
  EXPECT_FALSE(isVisibleFolder(tooLong / "Day", &error));
  EXPECT_EQ(error, static_cast<unsigned long>(ENAMETOOLONG));
  EXPECT_FALSE(isVisibleFolder(dir / "Gone" / "Day", &error));
  EXPECT_EQ(error, 0u);
}

}  // namespace
}  // namespace halvecor::test

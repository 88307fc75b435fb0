// Listing on POSIX: dot-names are hidden, links are followed.
#include <gtest/gtest.h>

#include "DirectoryListerFixture.h"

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

}  // namespace
}  // namespace halvecor::test

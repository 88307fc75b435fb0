// Deleting a folder tree: what every platform's back end does alike.
#include "util/AppUtil.h"

#include <gtest/gtest.h>

#include <string>

#include "DeleteTree.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::isThere;
using test::TempDir;

// One way of naming the folder to delete; name becomes the generated test's name.
struct DeleteCase {
  const char* name;
  std::string suffix;  // appended to the folder's path text
};

class DeleteFolderTest : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteFolderTest, RemovesTheWholeTree) {
  TempDir dir;
  const Path target = dir / u8"Discs \u00e9t\u00e9";
  test::buildTree(target);
  // The target with "/" or "//" added must still name the same folder and be removed whole.
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(pathFromText(pathText(target) + GetParam().suffix), false));
  EXPECT_FALSE(isThere(target));
  // Deletion stops at the folder itself, so its parent stays.
  EXPECT_TRUE(fs::is_directory(dir.path()));
}

// Each case's name becomes its test's suffix, e.g. Paths/DeleteFolderTest.TrailingSeparator/….
INSTANTIATE_TEST_SUITE_P(Paths, DeleteFolderTest,
                         ::testing::Values(DeleteCase{"Plain", ""}, DeleteCase{"TrailingSeparator", "/"},
                                           DeleteCase{"DoubledSeparator", "//"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DeleteFolderTest, AMissingFolderIsNothingToDo) {
  TempDir dir;
  ArchiveBuilder(dir.path()).any("a file", 4);
  // A folder that does not exist, or lies below one that does not, counts as already deleted and
  // yields success.
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(dir / "missing", false));
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(dir / "missing" / "below", false));
  // A path through a regular file is treated as missing too, and the file itself is left in place.
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(dir / "a file" / "below", false));  // a path under a file
  EXPECT_FALSE(isThere(dir / "missing"));
  EXPECT_TRUE(isThere(dir / "a file"));
}

}  // namespace
}  // namespace halvecor

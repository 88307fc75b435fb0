// Windows programs take names that differ only in letter case for one, on every target.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "util/NameCase.h"

namespace halvecor {
namespace {

TEST(FileSystemFoldsCase, EveryTargetFoldsCaseOnWindows) {
  test::TempDir dir;
  EXPECT_TRUE(fileSystemFoldsCase(dir.path()));
  EXPECT_TRUE(fileSystemFoldsCase(Path(L"\\\\server\\share\\discs")));
}

}  // namespace
}  // namespace halvecor

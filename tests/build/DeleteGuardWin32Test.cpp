/*
 * Checks that the guard refuses the root of the drive holding the temporary folder, and that
 * isFileSystemRoot tells that root from a folder.
 */
#include "build/DeleteGuard.h"

#include <gtest/gtest.h>

#include "DeleteGuardFixture.h"

namespace halvecor::test {
namespace {

TEST_F(DeleteGuardTest, RefusesADriveRoot) {
  EXPECT_NE(refusal(dir.path().root_path()).find("the root of a drive or file system"), std::string::npos);
}

TEST(FileSystemRoot, ADriveRootIsARootAnOrdinaryFolderIsNot) {
  TempDir dir;
  EXPECT_TRUE(isFileSystemRoot(dir.path().root_path()));
  EXPECT_FALSE(isFileSystemRoot(dir.path()));
}

}  // namespace
}  // namespace halvecor::test

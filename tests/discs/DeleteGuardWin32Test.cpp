#include "discs/DeleteGuard.h"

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

// A root in a form the file calls of the standard library cannot read is a root all the same: "Delete
// Old Files First" never empties it.
TEST(FileSystemRoot, EveryFormOfADrivesOrASharesRootIsARoot) {
  TempDir dir;
  const std::wstring drive = dir.path().root_name().native();  // "C:"
  for (const std::wstring& root :
       {drive + L"\\", L"\\\\?\\" + drive + L"\\", L"\\\\?\\" + drive, std::wstring(L"\\\\server\\share"),
        std::wstring(L"\\\\server\\share\\"), std::wstring(L"\\\\?\\UNC\\server\\share\\")}) {
    EXPECT_TRUE(isFileSystemRoot(Path(root))) << pathText(Path(root));
    const auto refusal = deleteRefusal(Path(root), dir / "archive", dir / "home");
    ASSERT_TRUE(refusal) << pathText(Path(root));
    EXPECT_NE(refusal->find("the root of a drive or file system"), std::string::npos) << *refusal;
  }
  EXPECT_FALSE(isFileSystemRoot(Path(L"\\\\?\\" + dir.path().native())));
  EXPECT_FALSE(isFileSystemRoot(Path(L"\\\\server\\share\\discs")));
}

// The same folders named in the long form: the source, a folder that holds it and the home folder
// are refused as by their plain names.
TEST_F(DeleteGuardTest, LongFormsAreCheckedAsThePlainNames) {
  const auto longForm = [](const Path& p) { return Path(L"\\\\?\\" + p.native()); };
  EXPECT_NE(refusal(longForm(source)).find("the source folder"), std::string::npos);
  EXPECT_NE(refusal(longForm(source.parent_path())).find("holds the source folder"), std::string::npos);
  EXPECT_NE(refusal(longForm(home)).find("your home folder"), std::string::npos);
  EXPECT_NE(deleteRefusal(longForm(home), longForm(source), home).value_or("").find("your home folder"),
            std::string::npos);
  EXPECT_EQ(refusal(longForm(discs)), "");
  EXPECT_TRUE(targetRefusal(longForm(source), source));
  EXPECT_TRUE(targetRefusal(source, longForm(source)));
  EXPECT_FALSE(targetRefusal(longForm(discs), source));
}

}  // namespace
}  // namespace halvecor::test

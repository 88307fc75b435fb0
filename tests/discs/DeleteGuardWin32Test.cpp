#include "discs/DeleteGuard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeleteGuardFixture.h"
#include "support/UnixLinkWin32.h"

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

std::string refusalFor(const Path& folder, const char* why) {
  return "Delete Old Files First will not delete \"" + pathText(folder) + "\": it is " + why +
         ". Choose another target folder, or clear Delete Old Files First.";
}

// A share whose folder is a folder of a drive ("\\nas\rec\archive" is "C:\...\archive"): the archive
// and the home folder are known whichever name each folder is given by.
TEST_F(DeleteGuardTest, AShareAndADriveNameOneFolder) {
  const auto share = test::makeShare(dir / "data", dir.path().filename().wstring());
  if (!share) GTEST_SKIP() << "no shares of Wine's here: the case needs Wine";
  std::filesystem::create_directories(source / "Line01");
  const Path onShare = *share / "archive";
  struct Case {
    Path folder, source, home;
    const char* why;
  };
  const std::vector<Case> cases = {
      {onShare / "Line01", onShare, home, "a folder inside the source folder"},
      {onShare / "Line01", source, home, "a folder inside the source folder"},
      {source / "Line01", onShare, home, "a folder inside the source folder"},
      {onShare, source, home, "the source folder"},
      {discs, source, *share / "discs", "your home folder"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(deleteRefusal(c.folder, c.source, c.home), refusalFor(c.folder, c.why)) << pathText(c.folder);
  EXPECT_EQ(targetRefusal(onShare / "Line01", source),
            "Start will not make discs in \"" + pathText(onShare / "Line01") +
                "\": it is a folder inside the source folder. Choose another target folder.");
  EXPECT_EQ(deleteRefusal(*share / "discs", source, home), std::nullopt);
}

// A Unix link, which Wine shows as a plain folder as a file server shows a link of its own: the archive
// or a folder inside it reached through one is known as by its own name.
TEST_F(DeleteGuardTest, AFolderReachedThroughAUnixLinkIsKnown) {
  std::filesystem::create_directories(source / "Line01" / "20240101");
  test::UnixLinks links;
  if (!links.make(source, dir / "to archive") || !links.make(source / "Line01", dir / "to line"))
    GTEST_SKIP() << "no Unix links: the case needs Wine";
  EXPECT_EQ(refusal(dir / "to archive"), refusalFor(dir / "to archive", "the source folder"));
  for (const Path& folder : {dir / "to line", dir / "to line" / "20240101"})
    EXPECT_EQ(refusal(folder), refusalFor(folder, "a folder inside the source folder"));
  EXPECT_EQ(targetRefusal(dir / "to line", source),
            "Start will not make discs in \"" + pathText(dir / "to line") +
                "\": it is a folder inside the source folder. Choose another target folder.");
}

}  // namespace
}  // namespace halvecor::test

#include "discs/DeleteGuard.h"

#include <gtest/gtest.h>

#include <vector>

#include "DeleteGuardFixture.h"
#include "discs/TargetLock.h"
#include "util/FileIdentity.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DeleteGuardTest, RefusesHomeAndTheSourceWithTheFoldersAboveThem) {
  EXPECT_NE(refusal(source).find("it is the source folder"), std::string::npos);
  EXPECT_NE(refusal(dir / "data").find("a folder that holds the source folder"), std::string::npos);
  EXPECT_NE(refusal(home).find("your home folder"), std::string::npos);
  // The temporary folder holds both; the source is named first.
  EXPECT_NE(refusal(dir.path()).find("holds the source folder"), std::string::npos);
  EXPECT_NE(refusal(source / ".." / ".." / "data" / "").find("holds the source folder"), std::string::npos);
  EXPECT_EQ(refusal(source), "Delete Old Files First will not delete \"" + pathText(source) +
                                 "\": it is the source folder. Choose another target folder, or clear Delete "
                                 "Old Files First.");
}

TEST_F(DeleteGuardTest, AllowsAnOrdinaryTargetAndOneThatDoesNotExist) {
  EXPECT_EQ(deleteRefusal(discs, source, home), std::nullopt);
  EXPECT_EQ(deleteRefusal(source / "discs-inside", source, home), std::nullopt);
  EXPECT_EQ(deleteRefusal(discs, Path(), Path()), std::nullopt);
}

// A home folder that is not beside the archive, so that each check meets a folder only it refuses:
// the folder above home holds nothing else, and the archive's own folders hold neither home nor
// the discs.
TEST(DeleteGuard, EachFolderIsRefusedForItsOwnReason) {
  TempDir dir;
  const Path home = dir / "users" / "me", source = dir / "data" / "archive";
  for (const auto& p : {home / "DVD Images", source / "Line02" / "20240101", dir / "data" / "discs"})
    fs::create_directories(p);
  std::error_code linkError;  // a system without links leaves the link's case out
  fs::create_directory_symlink(source / "Line02", dir / "line-link", linkError);
  struct Case {
    Path folder;
    const char* why;  // nullptr: allowed
  };
  const std::vector<Case> cases = {
      {dir / "users", "a folder that holds your home folder"},
      {home, "your home folder"},
      {home / "DVD Images", nullptr},
      {source, "the source folder"},
      {dir / "data", "a folder that holds the source folder"},
      {source / "Line02", "a folder inside the source folder"},
      {source / "Line02" / "20240101", "a folder inside the source folder"},
      {dir / "line-link", "a folder inside the source folder"},
      {dir / "data" / "discs", nullptr},
  };
  for (const auto& c : cases) {
    if (linkError && c.folder == dir / "line-link") continue;
    const auto refusal = deleteRefusal(c.folder, source, home);
    if (!c.why) {
      EXPECT_EQ(refusal, std::nullopt) << pathText(c.folder);
      continue;
    }
    ASSERT_TRUE(refusal) << pathText(c.folder);
    EXPECT_EQ(*refusal, "Delete Old Files First will not delete \"" + pathText(c.folder) + "\": it is " +
                            c.why + ". Choose another target folder, or clear Delete Old Files First.");
  }
}

// No run makes discs in the archive itself, whatever it is called, nor in a folder inside it (made
// already or still to be made there), where the discs would be taken for lines; a folder beside it is
// not the archive.
TEST_F(DeleteGuardTest, NoRunTargetsTheSourceFolderOrAFolderInsideIt) {
  std::error_code linkError;
  fs::create_directory_symlink(source, dir / "link", linkError);
  for (const Path& folder : {source, dir / "link", source / ".." / "archive"})
    if (!linkError || folder != dir / "link")
      EXPECT_EQ(targetRefusal(folder, source),
                "Start will not make discs in \"" + pathText(folder) +
                    "\": it is the source folder. Choose another target folder.");
  fs::create_directories(source / "discs-inside" / "20120301 to 20120302");
  for (const Path& folder : {source / "discs-inside", source / "discs-inside" / "20120301 to 20120302",
                             source / "not made yet", dir / "link" / "L1", source / "L1" / "not made"})
    if (!linkError || folder != dir / "link" / "L1")
      EXPECT_EQ(targetRefusal(folder, source),
                "Start will not make discs in \"" + pathText(folder) +
                    "\": it is a folder inside the source folder. Choose another target folder.");
  for (const Path& folder : {discs, dir / "missing", dir / "data" / "not made" / "discs"})
    EXPECT_EQ(targetRefusal(folder, source), std::nullopt) << pathText(folder);
}

// The folder between the quotes that follow marker in text.
Path quotedAfter(const std::string& text, const std::string& marker) {
  const auto at = text.find(marker);
  if (at == std::string::npos) return {};
  const auto from = at + marker.size();
  return pathFromText(text.substr(from, text.find('"', from) - from));
}

// Another run's target above the folder a delete would empty (the folder lies in one of its discs),
// or beneath it: the delete is refused, naming that run's folder, and nothing is deleted.
TEST_F(DeleteGuardTest, ARunMakingDiscsAboveOrBelowRefusesTheDelete) {
  const Path runs = dir / "runs", theirs = runs / "discs";
  const Path inDisc = theirs / "20120301 to 20120302" / "Line01";
  fs::create_directories(inDisc / "20120301");
  fs::create_directories(runs / "other discs" / "x");
  TargetLock other;
  ASSERT_TRUE(other.tryTake(theirs));

  const auto above = deleteContentsRefusal(inDisc, source);
  ASSERT_TRUE(above);
  EXPECT_TRUE(above->starts_with("Delete Old Files First will not delete \"" + pathText(inDisc) + "\""))
      << *above;
  const Path named = quotedAfter(*above, "another run is making discs in \"");
  EXPECT_EQ(identityOf(named), identityOf(theirs)) << *above;
  EXPECT_NE(above->find("\", which holds it. Wait until it has ended"), std::string::npos) << *above;

  EXPECT_EQ(deleteContentsRefusal(runs, source),
            "Delete Old Files First will not delete \"" + pathText(theirs) +
                "\": another run is making discs there. Wait until it has ended, or clear Delete Old Files "
                "First.");
  // A folder beside it is no business of that run's.
  EXPECT_EQ(deleteContentsRefusal(runs / "other discs", source), std::nullopt);
}

}  // namespace
}  // namespace halvecor::test

/*
 * Checks deleteRefusal, through the fixture's refusal helper, for targets the Delete Old Files
 * First option must refuse (the source, home and folders above them) and for targets it may take.
 */
#include "build/DeleteGuard.h"

#include <gtest/gtest.h>

#include "DeleteGuardFixture.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST_F(DeleteGuardTest, RefusesHomeAndTheSourceWithTheFoldersAboveThem) {
  EXPECT_NE(refusal(source).find("it is the source folder"), std::string::npos);
  EXPECT_NE(refusal(dir / "data").find("a folder that holds the source folder"), std::string::npos);
  EXPECT_NE(refusal(home).find("your home folder"), std::string::npos);
  // The temporary folder holds both; the source is named first.
  EXPECT_NE(refusal(dir.path()).find("holds the source folder"), std::string::npos);
  // A path spelled with ".." and a trailing separator is judged by the folder it names, not by its
  // spelling.
  EXPECT_NE(refusal(source / ".." / ".." / "data" / "").find("holds the source folder"), std::string::npos);
  EXPECT_EQ(refusal(source), "Delete Old Files First will not delete \"" + pathText(source) +
                                 "\": it is the source folder. Choose another target folder, or clear Delete "
                                 "Old Files First.");
}

TEST_F(DeleteGuardTest, AllowsAnOrdinaryTargetAndOneThatDoesNotExist) {
  // A target that does not exist yet, or one inside the source, is allowed; with empty source and
  // home paths, nothing is refused for an ordinary target.
  EXPECT_EQ(deleteRefusal(discs, source, home), std::nullopt);
  EXPECT_EQ(deleteRefusal(source / "discs-inside", source, home), std::nullopt);
  fs::create_directories(source / "discs-inside");
  EXPECT_EQ(deleteRefusal(source / "discs-inside", source, home), std::nullopt)
      << "a target kept inside the source folder may be deleted";
  EXPECT_EQ(deleteRefusal(discs, Path(), Path()), std::nullopt);
}

}  // namespace
}  // namespace halvecor::test

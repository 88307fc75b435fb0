// Which folder a path reaches, and the folders that hold it, by the file system's identity.
#include "util/FileIdentity.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(FileIdentity, OneFolderByAnyNameIsOneIdentityAndANeighbourAnother) {
  TempDir dir;
  fs::create_directories(dir / "a" / "b");
  fs::create_directories(dir / "c");
  const auto a = identityOf(dir / "a");
  ASSERT_TRUE(a);
  EXPECT_EQ(identityOf(dir / "a" / "b" / ".."), a);
  EXPECT_NE(identityOf(dir / "c"), a);
  EXPECT_NE(identityOf(dir / "a" / "b"), a);
  std::error_code linkError;  // a system without links leaves the link's case out
  fs::create_directory_symlink(dir / "a", dir / "link", linkError);
  if (!linkError) EXPECT_EQ(identityOf(dir / "link"), a);
  std::string why;
  EXPECT_EQ(identityOf(dir / "missing", &why), std::nullopt);
  EXPECT_FALSE(why.empty());
}

// The folders above are the real ones, whatever link the path went through, up to the top.
TEST(FileIdentity, TheFoldersAboveAreTheRealOnes) {
  TempDir dir;
  const Path deep = dir / "real" / "inner" / "deep";
  fs::create_directories(deep);
  fs::create_directories(dir / "elsewhere");
  const auto above = foldersAbove(deep);
  ASSERT_FALSE(above.unknown) << above.reason;
  ASSERT_GE(above.chain.size(), 4u);
  EXPECT_EQ(above.chain.front().identity, identityOf(deep));
  EXPECT_EQ(identityOf(above.chain.front().path), identityOf(deep));
  for (const Path& folder : {dir / "real" / "inner", dir / "real", dir.path()})
    EXPECT_TRUE(above.holds(*identityOf(folder))) << pathText(folder);
  EXPECT_FALSE(above.holds(*identityOf(dir / "elsewhere")));
  EXPECT_TRUE(above.chain.back().volumeRoot);

  std::error_code linkError;
  fs::create_directory_symlink(dir / "real" / "inner", dir / "elsewhere" / "link", linkError);
  if (!linkError) {
    const auto through = foldersAbove(dir / "elsewhere" / "link" / "deep");
    ASSERT_FALSE(through.unknown) << through.reason;
    EXPECT_EQ(through.chain.front().identity, identityOf(deep));
    EXPECT_TRUE(through.holds(*identityOf(dir / "real")));
  }

  const auto missing = foldersAbove(dir / "missing");
  ASSERT_TRUE(missing.unknown);
  EXPECT_TRUE(missing.chain.empty());
  EXPECT_FALSE(missing.reason.empty());
}

}  // namespace
}  // namespace halvecor

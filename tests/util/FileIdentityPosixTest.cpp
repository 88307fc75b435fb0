// The folders above a folder across mounts: a file system mounted in a folder, and a part of one
// mounted on its own (a bind mount), whose folders above are those of the file system itself.
#include <gtest/gtest.h>

#include "support/PrivateMounts.h"
#include "support/TempDir.h"
#include "util/FileIdentity.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::Mounted;
using test::TempDir;

TEST(FileIdentityPosix, TheWalkUpCrossesMountsAndSeesAboveABindMount) {
  if (!test::privateMounts()) GTEST_SKIP() << test::kNoPrivateMounts;
  TempDir dir;
  const Path archive = dir / "archive";
  fs::create_directories(archive / "Line01" / "20240101");
  for (const char* at : {"fs", "view"}) fs::create_directories(dir / at);
  const Mounted own = Mounted::tmpfs(dir / "fs");
  const Mounted view = Mounted::bind(archive / "Line01", dir / "view");
  ASSERT_TRUE(own.ok() && view.ok());
  fs::create_directories(dir / "fs" / "discs");

  const auto onOwn = foldersAbove(dir / "fs" / "discs");
  ASSERT_FALSE(onOwn.unknown) << onOwn.reason;
  ASSERT_GE(onOwn.chain.size(), 3u);
  EXPECT_FALSE(onOwn.chain[0].volumeRoot);
  EXPECT_TRUE(onOwn.chain[1].volumeRoot);
  EXPECT_EQ(onOwn.chain[2].identity, identityOf(dir.path()));

  const auto throughView = foldersAbove(dir / "view" / "20240101");
  ASSERT_FALSE(throughView.unknown) << throughView.reason;
  EXPECT_EQ(throughView.chain.front().identity, identityOf(archive / "Line01" / "20240101"));
  EXPECT_TRUE(throughView.chain.at(1).volumeRoot);
  EXPECT_TRUE(throughView.holds(*identityOf(archive)));
  EXPECT_TRUE(throughView.holds(*identityOf(dir.path())));
}

}  // namespace
}  // namespace halvecor

// Without version resources every file reads as the version fixed at build time.
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"
#include "util/BuildVersion.h"
#include "util/VersionInfo.h"

namespace halvecor {
namespace {

TEST(VersionInfoTest, EveryFileCarriesTheBuildVersion) {
  // The first three numbers of the version fixed at build time, counted here on their own.
  const std::string full = build::kFileVersion;
  std::string expected;
  int dots = 0;
  for (const char c : full) {
    if (c == '.' && ++dots == 3) break;
    expected += c;
  }
  ASSERT_EQ(dots, 3) << full;

  test::TempDir dir;
  for (const Path& file : {dir.path(), dir / "no such file.exe"}) {
    EXPECT_EQ(GetFileVersion(file), expected);
    EXPECT_EQ(GetVersionString(file, "FileVersion"), full.substr(0, 20));
    EXPECT_EQ(GetVersionString(file, "CompanyName"), "");
    EXPECT_EQ(GetVersionString(file, ""), "");
  }
}

}  // namespace
}  // namespace halvecor

#include "util/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "util/BuildVersion.h"

namespace halvecor {
namespace {

TEST(VersionInfoTest, CutKeepsThreeNumbers) {
  struct Case {
    std::string version;
    std::string cut;
  };
  const std::vector<Case> cases = {
      {"3.10.2.7", "3.10.2"},
      {"3.10.2", "3.10.2"},
      {" 3.10 ", "3.10"},
      {"1.2.3.4.5", "1.2.3"},
      {"", ""},
      {"\t7\r\n", "7"},
      {" 1.2.3.4", " 1.2.3"},
      {"...", ".."},
      {"1..2.3", "1..2"},
      {"2024.1", "2024.1"},
  };
  for (const auto& c : cases) EXPECT_EQ(cutFileVersion(c.version), c.cut) << '"' << c.version << '"';
}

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

/*
 * cutFileVersion cuts a version before its third dot, leaving the text before it untouched; a
 * version with fewer dots loses its surrounding whitespace instead. Empty numbers count, so
 * "1..2.3" gives "1..2".
 */
#include "util/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace halvecor

/*
 * Checks hasLowPrioritySwitch over argument lists: "lp" in any letter case after one "-" or "/",
 * as a whole argument at any place, counts; a bare, longer, double-dashed, backslashed or
 * space-led form, or no argument, does not.
 */
#include "util/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvecor {
namespace {

TEST(ProcessTest, LowPrioritySwitch) {
  struct Case {
    std::vector<std::string> args;
    bool low;
  };
  const std::vector<Case> cases = {
      {{"-lp"}, true}, {{"/lp"}, true},   {{"/LP"}, true},   {{"-Lp"}, true},   {{"x", "/lP"}, true},
      {{"lp"}, false}, {{"-lpx"}, false}, {{"--lp"}, false}, {{"/l"}, false},   {{"-"}, false},
      {{""}, false},   {{}, false},       {{"\\lp"}, false}, {{" -lp"}, false},
  };
  for (const auto& c : cases) {
    std::string shown;
    // Each argument is shown in brackets, so an empty argument or an empty list can be told apart
    // in a failure.
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(hasLowPrioritySwitch(c.args), c.low) << shown;
  }
}

}  // namespace
}  // namespace halvecor

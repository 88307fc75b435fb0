// The form under which a file system that folds letter case compares names.
#include "util/NameCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvecor {
namespace {

TEST(CaseKey, NamesThatDifferOnlyInCaseShareTheirKeyAndOthersDoNot) {
  struct Case {
    std::string a, b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"call.au", "CALL.au", true},
      {"Line01", "LINE01", true},
      {"\xC3\xA9t\xC3\xA9.au", "\xC3\x89T\xC3\x89.AU", true},  // été, ÉTÉ
      {"\xCE\xA3\xCE\xB1.au", "\xCF\x83\xCE\x91.au", true},    // Σα, σΑ
      {"call.au", "call.wav", false},
      {"call1.au", "call2.au", false},
      {"\xC3\xA9.au", "e.au", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(caseKey(pathFromText(c.a)) == caseKey(pathFromText(c.b)), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace halvecor

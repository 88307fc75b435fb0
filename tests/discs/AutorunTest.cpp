#include "discs/Autorun.h"

#include <gtest/gtest.h>

namespace halvecor::test {
namespace {

struct LabelCase {
  std::string folder;
  std::string label;
};

class AutorunLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(AutorunLabel, FollowsTheFolderName) {
  EXPECT_EQ("label=" + autorun::label(GetParam().folder), GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(
    Names, AutorunLabel,
    ::testing::Values(LabelCase{"20120315 to 20120331", "label=03/15/2012 to 03/31/2012"},
                      LabelCase{"20120201 to 20120229", "label=02/01/2012 to 02/29/2012"},
                      LabelCase{"20120315 to 20120315", "label=03/15/2012 to 03/15/2012"},
                      // The first "to" cuts the name, wherever it is.
                      LabelCase{"Photos", "label=//Pho to //"},
                      // No "to": the second part starts at the third character.
                      LabelCase{"Misc", "label=// to //sc"}, LabelCase{"", "label=// to //"},
                      // Blanks and control characters around a part are trimmed.
                      LabelCase{" 20120101\t to  20120131 \r", "label=01/01/2012 to 01/31/2012"},
                      // The second part is at most 20 characters before it is trimmed.
                      LabelCase{"X to " + std::string(19, ' ') + "20120131", "label=//X to //2"}));

TEST(AutorunContent, IsTwoLinesEndedByCarriageReturnAndLineFeed) {
  const std::string text = autorun::content("20120315 to 20120331");
  EXPECT_EQ(text, "[autorun]\r\nlabel=03/15/2012 to 03/31/2012\r\n");
  EXPECT_EQ(text.size(), 43u);
}

}  // namespace
}  // namespace halvecor::test

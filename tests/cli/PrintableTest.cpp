// Texts the command line prints: control characters and bytes that are not UTF-8 escaped, the rest
// kept, line breaks only where the program breaks lines. (Octal escapes where a hex one would run on.)
#include "cli/Printable.h"

#include <gtest/gtest.h>

namespace halvecor::tools {
namespace {

TEST(Printable, EscapesWhatWouldDriveTheTerminalAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string printed;
  };
  const std::vector<Case> cases = {
      {"C:\\DVD Images\\20120301 to 20120331", "C:\\DVD Images\\20120301 to 20120331"},
      {"J\xC3\xB6rg \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x9E",
       "J\xC3\xB6rg \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x93\x9E"},
      {"a\x1B]0;title\007b", "a\\x1B]0;title\\x07b"},
      {"tab\tcr\rdel\x7F", "tab\\x09cr\\x0Ddel\\x7F"},
      {"line\nbreak", "line\\x0Abreak"},
      {"c1 \302\2332J \xC2\x85", "c1 \\xC2\\x9B2J \\xC2\\x85"},
      {"no-break\xC2\xA0space", "no-break\xC2\xA0space"},
      {"lone \x9B and cut \xE6\x97", "lone \\x9B and cut \\xE6\\x97"},
      {"overlong \xC0\xAF, surrogate \xED\xA0\x80", "overlong \\xC0\\xAF, surrogate \\xED\\xA0\\x80"},
      {"broken \346A", "broken \\xE6A"},
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.printed) << c.text;
  EXPECT_EQ(printableLines("two\nlines\x1B"), "two\nlines\\x1B");
  EXPECT_EQ(printable(printable("\x1B")), printable("\x1B")) << "printing twice changes nothing more";
}

}  // namespace
}  // namespace halvecor::tools

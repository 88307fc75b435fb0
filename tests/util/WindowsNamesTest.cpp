// The names Windows cannot keep as they are: checked on every platform, applied to the target on
// Windows only.
#include "util/WindowsNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace halvecor {
namespace {

TEST(WindowsNames, NamesWindowsWouldChangeOrRefuse) {
  struct Case {
    std::string name;
    const char* fault;  // a part of the reason; nullptr: Windows keeps the name
  };
  // Refused are names ending in a dot or space, the device names in any case with any extension or
  // a space before it, and the listed characters or control characters; device names count only as
  // the whole stem, so COM10, LPT, CONSOLE and auxiliary are kept.
  const std::vector<Case> cases = {
      {"0001.au", nullptr},
      {"Line 01", nullptr},
      {"CallNotes.dat", nullptr},
      {"L3.", "dot off its end"},
      {"L4 ", "space off its end"},
      {"...", "dot off its end"},
      {"CON", "device CON"},
      {"con", "device CON"},
      {"Con .txt", "device CON"},
      {"aux.au", "device AUX"},
      {"NUL.tar.gz", "device NUL"},
      {"PRN", "device PRN"},
      {"LPT1", "device LPT1"},
      {"com9.wav", "device COM9"},
      {"COM0", "device COM0"},
      {"COM\xC2\xB9.au", "device COM\xC2\xB9"},
      {"CONIN$", "device CONIN$"},
      {"CONOUT$", "device CONOUT$"},
      {"conout$.txt", "device CONOUT$"},
      {"COM10", nullptr},
      {"LPT", nullptr},
      {"CONSOLE.au", nullptr},
      {"auxiliary.au", nullptr},
      {"a:b.au", "character \":\""},
      {"why?.xml", "character \"?\""},
      {"a*b", "character \"*\""},
      {"a|b", "character \"|\""},
      {"a\"b", "character \"\"\""},
      {"a<b>", "character \"<\""},
      {"a\\b", "character \"\\\""},
      {std::string("tab\there"), "control characters"},
      {"caf\xC3\xA9.au", nullptr},
  };
  for (const auto& c : cases) {
    const auto fault = windowsNameFault(c.name);
    // For a name Windows keeps, a wrong fault is printed with its reason to show why it was taken
    // for one Windows changes.
    if (!c.fault) {
      EXPECT_FALSE(fault) << c.name << ": " << fault.value_or("");
      continue;
    }
    EXPECT_TRUE(fault) << c.name << ": taken for a name Windows keeps";
    // EXPECT does not stop the test, so this continue keeps the next line from reading an empty
    // optional.
    if (!fault) continue;
    // Only a part of the reason is matched, so the full text may say more around it.
    EXPECT_NE(fault->find(c.fault), std::string::npos) << c.name << ": " << *fault;
  }
}

}  // namespace
}  // namespace halvecor

// The settings file's text: reading what we write, reading damaged text without failing.
#include "settings/RegFile.h"

#include <gtest/gtest.h>

#include <random>

namespace halvecor::regfile {
namespace {

using namespace std::string_literals;

const std::string kPrefix = std::string(kHeader) + "\n\n" + std::string(kKeyLine) + "\n";

TEST(RegFile, SerialisesInTheExportSyntax) {
  const Values values{{"GB Per DVD", std::string("4.3")},
                      {"DVD's To Make", std::uint32_t{10}},
                      {"Limit Days", std::uint32_t{0xFFFFFFFF}}};
  // The order follows the names, not the listing: "DVD's" sorts before "GB", and "GB" before
  // "Limit". Numbers take eight lowercase hex digits, so 10 becomes 0000000a and 0xFFFFFFFF
  // becomes ffffffff.
  EXPECT_EQ(serialise(values), kPrefix +
                                   "\"DVD's To Make\"=dword:0000000a\n"
                                   "\"GB Per DVD\"=\"4.3\"\n"
                                   "\"Limit Days\"=dword:ffffffff\n");
}

TEST(RegFile, AwkwardTextsReadBackExactly) {
  // Each entry tests one awkward case: quotes and backslashes in a text, a NUL inside a text, an
  // empty text, the empty name, blanks at the end of a name, and a backslash in a name.
  const Values values{
      {"SourcePath", std::string("C:\\Recordings\\\"quoted\" folder\\")},
      {"TargetPath", std::string("/home/j\xC3\xB6rg/DVD Images/\xE6\x97\xA5\xE6\x9C\xAC")},
      {"Injected", std::string("x\"\n\"DVD's To Make\"=dword:00000032\r\nend")},
      {"Nul", std::string("a\0b", 3)},
      {"Empty", std::string()},
      {"", std::string("the default value")},
      {"Trailing blanks ", std::string("text  ")},
      {"Back\\slash", std::uint32_t{7}},
  };
  const auto text = serialise(values);
  const auto parsed = parse(text);
  EXPECT_TRUE(parsed.wellFormed);
  EXPECT_EQ(parsed.values, values);
  EXPECT_EQ(parsed.values.count("DVD's To Make"), 0u) << "a line break in a text must not make a value";
}

TEST(RegFile, ReadsWhatTheRegistryEditorWrites) {
  // The bytes before the header, CRLF line ends, uppercase DWORD and hex, "@" for the empty name
  // and a closing blank line are all accepted. "C:\\\\" in the file reads as C:\, and 0000000A
  // reads as 10.
  const auto parsed = parse(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_CURRENT_USER\\Software\\Kestrum\\Halvecor]\r\n"
      "\"SourcePath\"=\"C:\\\\\"\r\n"
      "\"Delete Prior\"=DWORD:0000000A\r\n"
      "@=\"x\"\r\n"
      "\r\n");
  EXPECT_TRUE(parsed.wellFormed);
  EXPECT_EQ(parsed.values, (Values{{"SourcePath", std::string("C:\\")},
                                   {"Delete Prior", std::uint32_t{10}},
                                   {"", std::string("x")}}));
}

struct DamagedCase {
  const char* what;
  std::string text;
  Values expected;
  std::string fault;  // what the first fault found says
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.what;
}

class RegFileDamaged : public testing::TestWithParam<DamagedCase> {};

// Damage never throws. wellFormed turns false, and fault says what was found.
TEST_P(RegFileDamaged, KeepsWhatCanBeReadAndSaysWhyItIsNotWellFormed) {
  const auto parsed = parse(GetParam().text);
  EXPECT_FALSE(parsed.wellFormed);
  EXPECT_EQ(parsed.values, GetParam().expected);
  EXPECT_NE(parsed.fault.find(GetParam().fault), std::string::npos) << parsed.fault;
}

const Values kOne{{"A", std::string("1")}};
const std::string kCut = "its last line has no line break: the file was cut short";
const std::string kHeaderFault = "it does not begin with the line \"Windows Registry Editor Version 5.00\"";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileDamaged,
    testing::Values(
        DamagedCase{"empty", "", {}, "it is empty"},
        DamagedCase{"header only", std::string(kHeader), {}, kCut},
        DamagedCase{"no key line", std::string(kHeader) + "\n", {}, "it has no line [HKEY_CURRENT_USER"},
        DamagedCase{"no header", std::string(kKeyLine) + "\n\"A\"=\"1\"\n", kOne, kHeaderFault},
        DamagedCase{"UTF-16", "\xFF\xFEW\0i\0n\0\n\0"s, {}, kHeaderFault},
        DamagedCase{"truncated in a text", kPrefix + "\"A\"=\"1\"\n\"B\"=\"tw", kOne, kCut},
        DamagedCase{"truncated in a number", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:000", kOne, kCut},
        // Whole to the eye, but what followed it is lost: a text cut short in its last digits reads as
        // another day.
        DamagedCase{"truncated after a closing quote",
                    kPrefix + "\"A\"=\"1\"\n\"B\"=\"10/01/20\"",
                    {{"A", std::string("1")}, {"B", std::string("10/01/20")}},
                    kCut},
        DamagedCase{"nine hex digits", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:000000001\n", kOne,
                    "line 5 is no value line"},
        DamagedCase{"not hex", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:0000000g\n", kOne, "line 5"},
        DamagedCase{"other type", kPrefix + "\"A\"=\"1\"\n\"B\"=hex:01,02\n", kOne, "line 5"},
        DamagedCase{"unknown escape", kPrefix + "\"A\"=\"1\"\n\"B\"=\"\\q\"\n", kOne, "line 5"},
        DamagedCase{"text after the value", kPrefix + "\"A\"=\"1\"\n\"B\"=\"2\" junk\n", kOne, "line 5"},
        DamagedCase{"another key's values",
                    kPrefix + "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\Other]\n\"B\"=\"2\"\n", kOne,
                    "line 5 names another key"},
        DamagedCase{"binary garbage between", kPrefix + "\"A\"=\"1\"\n\x01\xFF\xFE\0\x80\n"s, kOne,
                    "line 5"}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
      // Builds the test name the same way as the store's damaged cases.
      std::string name;
      for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(RegFile, ANameGivenTwiceKeepsItsLastValue) {
  // The later line wins, even when it has the other type.
  EXPECT_EQ(parse(kPrefix + "\"A\"=\"1\"\n\"A\"=dword:00000002\n").values, (Values{{"A", std::uint32_t{2}}}));
}

// Whatever the bytes, parsing ends, and what it read survives a write and a second read unchanged.
TEST(RegFile, RandomBytesNeverBreakTheRoundTrip) {
  // The fixed seed makes the texts the same on every run, and a failing text is printed in full.
  std::mt19937 random(20120420);
  // The alphabet holds the characters the syntax gives meaning to, plus the prefix's characters so
  // that plausible lines occur. The s suffix keeps the NUL inside.
  const std::string alphabet = "\"\\=[]@:dwordDWORD0123456789abcdefx \t\r\n\0\xC3\xB6"s + kPrefix;
  for (int round = 0; round < 2000; ++round) {
    // Odd rounds start from a valid prefix, so parsing reaches value lines; even rounds also
    // exercise the header checks.
    std::string text = round % 2 ? kPrefix : std::string();
    const auto length = random() % 200;
    for (unsigned i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    const auto first = parse(text);
    // Whatever the first parse kept from a damaged text must serialise to well-formed text that
    // reads back the same.
    const auto second = parse(serialise(first.values));
    ASSERT_TRUE(second.wellFormed) << testing::PrintToString(text);
    ASSERT_EQ(second.values, first.values) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace halvecor::regfile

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
  EXPECT_EQ(serialise(values), kPrefix +
                                   "\"DVD's To Make\"=dword:0000000a\n"
                                   "\"GB Per DVD\"=\"4.3\"\n"
                                   "\"Limit Days\"=dword:ffffffff\n");
}

TEST(RegFile, AwkwardTextsReadBackExactly) {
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
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
  *os << c.what;
}

class RegFileDamaged : public testing::TestWithParam<DamagedCase> {};

TEST_P(RegFileDamaged, KeepsWhatCanBeReadAndSaysItIsNotWellFormed) {
  const auto parsed = parse(GetParam().text);
  EXPECT_FALSE(parsed.wellFormed);
  EXPECT_EQ(parsed.values, GetParam().expected);
}

const Values kOne{{"A", std::string("1")}};

INSTANTIATE_TEST_SUITE_P(
    Cases, RegFileDamaged,
    testing::Values(DamagedCase{"empty", "", {}}, DamagedCase{"header only", std::string(kHeader), {}},
                    DamagedCase{"no header", std::string(kKeyLine) + "\n\"A\"=\"1\"\n", kOne},
                    DamagedCase{"truncated in a text", kPrefix + "\"A\"=\"1\"\n\"B\"=\"tw", kOne},
                    DamagedCase{"truncated in a number", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:000", kOne},
                    DamagedCase{"nine hex digits", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:000000001\n", kOne},
                    DamagedCase{"not hex", kPrefix + "\"A\"=\"1\"\n\"B\"=dword:0000000g\n", kOne},
                    DamagedCase{"other type", kPrefix + "\"A\"=\"1\"\n\"B\"=hex:01,02\n", kOne},
                    DamagedCase{"unknown escape", kPrefix + "\"A\"=\"1\"\n\"B\"=\"\\q\"\n", kOne},
                    DamagedCase{"text after the value", kPrefix + "\"A\"=\"1\"\n\"B\"=\"2\" junk\n", kOne},
                    DamagedCase{"another key's values",
                                kPrefix + "\"A\"=\"1\"\n[HKEY_CURRENT_USER\\Other]\n\"B\"=\"2\"\n", kOne},
                    DamagedCase{"binary garbage between", kPrefix + "\"A\"=\"1\"\n\x01\xFF\xFE\0\x80\n"s,
                                kOne}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
      std::string name;
      for (const char c : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(RegFile, ANameGivenTwiceKeepsItsLastValue) {
  EXPECT_EQ(parse(kPrefix + "\"A\"=\"1\"\n\"A\"=dword:00000002\n").values, (Values{{"A", std::uint32_t{2}}}));
}

// Whatever the bytes, parsing ends, and what it read survives a write and a second read unchanged.
TEST(RegFile, RandomBytesNeverBreakTheRoundTrip) {
  std::mt19937 random(20120420);
  const std::string alphabet = "\"\\=[]@:dwordDWORD0123456789abcdefx \t\r\n\0\xC3\xB6"s + kPrefix;
  for (int round = 0; round < 2000; ++round) {
    std::string text = round % 2 ? kPrefix : std::string();
    const auto length = random() % 200;
    for (unsigned i = 0; i < length; ++i) text.push_back(alphabet[random() % alphabet.size()]);
    const auto first = parse(text);
    const auto second = parse(serialise(first.values));
    ASSERT_TRUE(second.wellFormed) << testing::PrintToString(text);
    ASSERT_EQ(second.values, first.values) << testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace halvecor::regfile

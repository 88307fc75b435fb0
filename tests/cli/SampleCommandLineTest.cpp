// The generator's command line: sizes, defaults, and usage errors that name the option at fault.
#include <gtest/gtest.h>

#include "common/UsageError.h"
#include "sample/SampleCommandLine.h"
#include "support/ArchiveBuilder.h"

namespace halvecor::test {
namespace {

using Args = std::vector<std::string>;
// A fixed today, so the default dates do not depend on the clock.
const Day kToday = makeDay(2012, 4, 20);

TEST(SampleCommandLine, ReadsSizesInBinaryUnits) {
  struct Case {
    const char* text;
    std::optional<ByteCount> bytes;
  };
  // K, M and G count in 1024s, so "64K" is 65536; the unit may carry "B" or "iB" in either case,
  // and "1.5G" is half a G more than 1G. An empty text, a unit alone, T, a minus sign or an
  // exponent give nullopt.
  const std::vector<Case> cases = {{"65536", 65536},          {"64K", 65536},
                                   {"300M", 300 * kMegabyte}, {"1.5G", 3 * kGigabyte / 2},
                                   {"2gib", 2 * kGigabyte},   {"10MB", 10 * kMegabyte},
                                   {"", std::nullopt},        {"M", std::nullopt},
                                   {"12T", std::nullopt},     {"-5M", std::nullopt},
                                   {"1e9", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(tools::parseByteSize(c.text), c.bytes) << c.text;
}

TEST(SampleCommandLine, DefaultsToTheThirtyDaysUpToYesterday) {
  // Yesterday is 19 April; 21 March to 19 April counts 11 days in March and 19 in April, 30 in
  // all.
  const auto command = tools::parseSampleCommandLine({"--out", "x"}, kToday);
  EXPECT_EQ(command.options.to, makeDay(2012, 4, 19));
  EXPECT_EQ(command.options.from, makeDay(2012, 3, 21));
  EXPECT_EQ(command.options.lines, 4);
  const auto dated = tools::parseSampleCommandLine(
      {"--out=x", "--from", "2012-02-01", "--to=2012-02-29", "--seed", "9", "--total", "1G"}, kToday);
  EXPECT_EQ(dated.options.from, makeDay(2012, 2, 1));
  EXPECT_EQ(dated.options.to, makeDay(2012, 2, 29));
  EXPECT_EQ(dated.options.seed, 9u);
  EXPECT_EQ(dated.options.totalBytes, kGigabyte);
}

TEST(SampleCommandLine, UsageErrorsNameTheOption) {
  struct Case {
    Args args;
    const char* named;
  };
  // Each case is refused for one reason: --out missing, zero lines, a missing value, 2013-02-29
  // (not a leap year), an end before the start, an unreadable size, a size refused for a day, a
  // per-day size together with a total, and an unknown option.
  const std::vector<Case> cases = {
      {{"--lines", "3"}, "--out"},
      {{"--out", "x", "--lines", "0"}, "--lines"},
      {{"--out", "x", "--lines"}, "--lines"},
      {{"--out", "x", "--from", "2013-02-29"}, "--from"},
      {{"--out", "x", "--from", "2012-03-02", "--to", "2012-03-01"}, "--to"},
      {{"--out", "x", "--size-per-day", "lots"}, "--size-per-day"},
      {{"--out", "x", "--size-per-day", "1K"}, "--size-per-day"},
      {{"--out", "x", "--size-per-day", "1M", "--total", "1G"}, "--total"},
      {{"--out", "x", "--colour"}, "--colour"},
  };
  for (const auto& c : cases) {
    try {
      tools::parseSampleCommandLine(c.args, kToday);
      // Reaching this line means the arguments were accepted.
      ADD_FAILURE() << "accepted " << c.named;
    } catch (const tools::UsageError& e) {
      // Only requires the option's name somewhere in the message, not its exact wording.
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace halvecor::test

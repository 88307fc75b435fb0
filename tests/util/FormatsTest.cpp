/*
 * Checks the text formats for numbers and dates against fixed locale descriptions, so results do
 * not depend on the machine's locale. Formatter cases run under the US, German and British
 * descriptions, each with its own expected text. Readers are checked case by case and by writing a
 * value and reading it back. Dates have three readers: a lenient one in the locale's order, a
 * strict month/day/year pattern, and one that tries the pattern before the lenient reader.
 */
#include "util/Formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "support/ArchiveBuilder.h"

namespace halvecor {
namespace {

using test::makeDay;

// Fields run decimal mark, group mark, date separator, then field order. US and British differ
// only in the order, so their number texts match and only day-first short dates tell them apart.
const LocaleFormat kUs{".", ",", "/", DateOrder::MonthDayYear};
const LocaleFormat kGerman{",", ".", ".", DateOrder::DayMonthYear};
const LocaleFormat kBritish{".", ",", "/", DateOrder::DayMonthYear};
const LocaleFormat kIso{".", " ", "-", DateOrder::YearMonthDay};

// One text per locale: US, German, British.
struct TextCase {
  const char* what;
  std::function<std::string(const LocaleFormat&)> format;
  std::string us, german, british;
};

// grouped marks every three digits from the right, even for the lowest int64, whose magnitude has
// no positive int64. fixed1 always keeps one decimal without grouping and shows -0.04 as 0.0 with
// no sign. oneDecimal drops a leading zero (.5) and a zero decimal (4.0 gives 4, 99.96 gives 100).
// general keeps up to 15 significant digits, so 0.1 + 0.2 gives 0.3.
TEST(FormatsTest, NumberPicturesFollowTheLocale) {
  using namespace format;
  const std::vector<TextCase> cases = {
      {"grouped large", [](auto& l) { return grouped(3500000000, l); }, "3,500,000,000", "3.500.000.000",
       "3,500,000,000"},
      {"grouped zero", [](auto& l) { return grouped(0, l); }, "0", "0", "0"},
      {"grouped three digits", [](auto& l) { return grouped(999, l); }, "999", "999", "999"},
      {"grouped four digits", [](auto& l) { return grouped(1000, l); }, "1,000", "1.000", "1,000"},
      {"grouped negative", [](auto& l) { return grouped(-1234567, l); }, "-1,234,567", "-1.234.567",
       "-1,234,567"},
      {"grouped lowest", [](auto& l) { return grouped(std::numeric_limits<std::int64_t>::min(), l); },
       "-9,223,372,036,854,775,808", "-9.223.372.036.854.775.808", "-9,223,372,036,854,775,808"},
      {"files", [](auto& l) { return files(1234, l); }, "1,234 files", "1.234 files", "1,234 files"},
      {"fixed1 rounds", [](auto& l) { return fixed1(3.26, l); }, "3.3", "3,3", "3.3"},
      {"fixed1 no grouping", [](auto& l) { return fixed1(1024, l); }, "1024.0", "1024,0", "1024.0"},
      {"fixed1 zero", [](auto& l) { return fixed1(0, l); }, "0.0", "0,0", "0.0"},
      {"fixed1 half up", [](auto& l) { return fixed1(4.25, l); }, "4.3", "4,3", "4.3"},
      {"fixed1 carry", [](auto& l) { return fixed1(9.96, l); }, "10.0", "10,0", "10.0"},
      {"fixed1 tiny negative", [](auto& l) { return fixed1(-0.04, l); }, "0.0", "0,0", "0.0"},
      {"fixed1 negative", [](auto& l) { return fixed1(-2.55, l); }, "-2.6", "-2,6", "-2.6"},
      {"oneDecimal half", [](auto& l) { return oneDecimal(0.5, l); }, ".5", ",5", ".5"},
      {"oneDecimal whole", [](auto& l) { return oneDecimal(4.0, l); }, "4", "4", "4"},
      {"oneDecimal dvd", [](auto& l) { return oneDecimal(4.3, l); }, "4.3", "4,3", "4.3"},
      {"oneDecimal blu-ray", [](auto& l) { return oneDecimal(23.2, l); }, "23.2", "23,2", "23.2"},
      {"oneDecimal rounds", [](auto& l) { return oneDecimal(4.26, l); }, "4.3", "4,3", "4.3"},
      {"oneDecimal rounds to whole", [](auto& l) { return oneDecimal(99.96, l); }, "100", "100", "100"},
      {"oneDecimal zero", [](auto& l) { return oneDecimal(0.04, l); }, "0", "0", "0"},
      {"general dvd", [](auto& l) { return general(4.3, l); }, "4.3", "4,3", "4.3"},
      {"general whole", [](auto& l) { return general(100, l); }, "100", "100", "100"},
      {"general half", [](auto& l) { return general(0.5, l); }, "0.5", "0,5", "0.5"},
      {"general billion", [](auto& l) { return general(1e9, l); }, "1000000000", "1000000000", "1000000000"},
      {"general 15 digits", [](auto& l) { return general(0.1 + 0.2, l); }, "0.3", "0,3", "0.3"},
      {"general third", [](auto& l) { return general(1.0 / 3, l); }, "0.333333333333333", "0,333333333333333",
       "0.333333333333333"},
      {"general no grouping", [](auto& l) { return general(123456.789, l); }, "123456.789", "123456,789",
       "123456.789"},
      {"general negative", [](auto& l) { return general(-4.3, l); }, "-4.3", "-4,3", "-4.3"},
      {"general zero", [](auto& l) { return general(0.0, l); }, "0", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.format(kUs), c.us);
    EXPECT_EQ(c.format(kGerman), c.german);
    EXPECT_EQ(c.format(kBritish), c.british);
  }
}

// gigabytes takes no locale: it always writes two decimals with a point, keeps the sign and rounds
// 0.005 up to 0.01.
TEST(FormatsTest, GigabytesAlwaysUseAPoint) {
  struct Case {
    double value;
    const char* text;
  };
  for (const auto& c : std::vector<Case>{{12.9, "12.90 GB"},
                                         {0, "0.00 GB"},
                                         {3.14159, "3.14 GB"},
                                         {1024, "1024.00 GB"},
                                         {-1, "-1.00 GB"},
                                         {0.005, "0.01 GB"}}) {
    EXPECT_EQ(format::gigabytes(c.value), c.text) << c.value;
  }
}

// Only the locale's own decimal mark is read, so 4.3 fails under German and 4,3 under US. Group
// marks, overflow (1e999), a bare exponent, trailing text, a space after the sign, hex and a lone
// mark are refused. Surrounding spaces, an exponent, a plus sign and a missing whole or fraction
// part are accepted.
TEST(FormatsTest, ParseRealReadsTheLocalesSeparatorOnly) {
  struct Case {
    const char* text;
    const LocaleFormat* locale;
    std::optional<double> value;
  };
  const std::vector<Case> cases = {
      {"4.3", &kUs, 4.3},
      {"4.3", &kGerman, std::nullopt},
      {"4,3", &kGerman, 4.3},
      {"4,3", &kUs, std::nullopt},
      {" 100 ", &kUs, 100.0},
      {"", &kUs, std::nullopt},
      {"   ", &kUs, std::nullopt},
      {"abc", &kUs, std::nullopt},
      {"1e3", &kUs, 1000.0},
      {"-0.5", &kUs, -0.5},
      {"+2", &kUs, 2.0},
      {".", &kUs, std::nullopt},
      {"4.", &kUs, 4.0},
      {".5", &kUs, 0.5},
      {",5", &kGerman, 0.5},
      {"1,000", &kUs, std::nullopt},
      {"1e999", &kUs, std::nullopt},
      {"1e", &kUs, std::nullopt},
      {"4.3x", &kUs, std::nullopt},
      {"- 4", &kUs, std::nullopt},
      {"0x10", &kUs, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format::parseReal(c.text, *c.locale), c.value) << '"' << c.text << '"';
  }
}

// parseReal reads what general writes under the same locale back to within 1e-12.
TEST(FormatsTest, GeneralFormReadsBackExactly) {
  for (const auto* locale : {&kUs, &kGerman, &kBritish}) {
    for (double v : {4.3, 23.2, 0.5, 100.0, 99.9, 4.7, 0.1 + 0.2}) {
      const auto text = format::general(v, *locale);
      const auto back = format::parseReal(text, *locale);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_NEAR(*back, v, 1e-12) << text;
    }
  }
}

// date always writes two-digit month, two-digit day, then the year, whatever the locale's order,
// so German gives 03.05.2012 for 5 March. shortDate follows the order (05.03.2012), and dayName is
// yyyymmdd in every locale.
TEST(FormatsTest, DateTextsFollowTheLocale) {
  using namespace format;
  const Day day = makeDay(2012, 3, 5);
  const std::vector<TextCase> cases = {
      {"date", [&](auto& l) { return date(day, l); }, "03/05/2012", "03.05.2012", "03/05/2012"},
      {"date end of year", [&](auto& l) { return date(makeDay(1999, 12, 31), l); }, "12/31/1999",
       "12.31.1999", "12/31/1999"},
      {"short date", [&](auto& l) { return shortDate(day, l); }, "03/05/2012", "05.03.2012", "05/03/2012"},
      {"day name", [&](auto&) { return dayName(day); }, "20120305", "20120305", "20120305"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.format(kUs), c.us);
    EXPECT_EQ(c.format(kGerman), c.german);
    EXPECT_EQ(c.format(kBritish), c.british);
  }
  EXPECT_EQ(shortDate(day, kIso), "2012-03-05");
  // A day above 12 rules out a day-first reading: date writes 03.15.2012 even under German.
  EXPECT_EQ(date(makeDay(2012, 3, 15), kGerman), "03.15.2012");
}

struct DateCase {
  const char* text;
  const LocaleFormat* locale;
  std::optional<Day> day;
};

// Checks presence first, then compares days through dayName, so a mismatch prints as yyyymmdd
// text.
void expectDates(const std::vector<DateCase>& cases,
                 const std::function<std::optional<Day>(std::string_view, const LocaleFormat&)>& read) {
  for (const auto& c : cases) {
    const auto got = read(c.text, *c.locale);
    EXPECT_EQ(got.has_value(), c.day.has_value()) << '"' << c.text << '"';
    if (got && c.day) EXPECT_EQ(format::dayName(*got), format::dayName(*c.day)) << '"' << c.text << '"';
  }
}

// parseDate reads one- or two-digit fields in the locale's order, so 3/4/2012 is 4 March under US
// and 3 April under British. Spaces around the text and the marks are allowed. Two-digit years
// give 2012 for 12 and 1999 for 99. Leap days need a real leap year (2000, not 1900 or 2013).
// Another separator, extra text, a missing or three-digit year and a three-digit day are refused.
TEST(FormatsTest, LenientReaderTakesTheLocalesOrderAndRealDates) {
  const auto none = std::nullopt;
  expectDates(
      {
          {"15/03/2012", &kBritish, makeDay(2012, 3, 15)},
          {"15/03/2012", &kUs, none},
          {"3/4/2012", &kUs, makeDay(2012, 3, 4)},
          {"3/4/2012", &kBritish, makeDay(2012, 4, 3)},
          {"3.4.2012", &kGerman, makeDay(2012, 4, 3)},
          {" 15.03.2012 ", &kGerman, makeDay(2012, 3, 15)},
          {"15 . 03 . 2012", &kGerman, makeDay(2012, 3, 15)},
          {"2012-3-15", &kIso, makeDay(2012, 3, 15)},
          {"15.03.12", &kGerman, makeDay(2012, 3, 15)},
          {"15.03.99", &kGerman, makeDay(1999, 3, 15)},
          {"29/02/2012", &kBritish, makeDay(2012, 2, 29)},
          {"29/02/2000", &kBritish, makeDay(2000, 2, 29)},
          {"29/02/2013", &kBritish, none},
          {"29/02/1900", &kBritish, none},
          {"31/04/2012", &kBritish, none},
          {"0/1/2012", &kBritish, none},
          {"13/1/2012", &kUs, none},
          {"15-03-2012", &kBritish, none},
          {"15/03/2012x", &kBritish, none},
          {"15/03", &kBritish, none},
          {"015/03/2012", &kBritish, none},
          {"15/03/20123", &kBritish, none},
          {"15/03/212", &kBritish, none},
          {"", &kBritish, none},
          {"//", &kBritish, none},
      },
      format::parseDate);
}

// parseDatePattern takes only mm/dd/yyyy with the locale's separator under any order, so British
// 03/15/2012 is 15 March. Single digits, a two-digit year, another separator or 30 February fail.
TEST(FormatsTest, PatternReaderTakesOnlyMonthDayYear) {
  const auto none = std::nullopt;
  expectDates(
      {
          {"03/15/2012", &kUs, makeDay(2012, 3, 15)},
          {"03/15/2012", &kBritish, makeDay(2012, 3, 15)},
          {"03.15.2012", &kGerman, makeDay(2012, 3, 15)},
          {"03/15/2012", &kGerman, none},
          {"3/15/2012", &kUs, none},
          {"15/03/2012", &kBritish, none},
          {"02/30/2012", &kUs, none},
          {"03/15/12", &kUs, none},
      },
      format::parseDatePattern);
}

// The pattern is tried first, so British 03/04/2012 is 4 March. The pattern refuses 3/4/2012,
// which British order then reads as 3 April.
TEST(FormatsTest, FirstDayIsReadByItsPatternBeforeTheLocale) {
  const auto none = std::nullopt;
  expectDates(
      {
          // Written as "mm/dd/yyyy" by this program: the same day under every order.
          {"03/15/2012", &kBritish, makeDay(2012, 3, 15)},
          {"03/04/2012", &kBritish, makeDay(2012, 3, 4)},
          {"03.04.2012", &kGerman, makeDay(2012, 3, 4)},
          // Anything else goes to the locale's reader.
          {"3/4/2012", &kBritish, makeDay(2012, 4, 3)},
          {"3/4/2012", &kUs, makeDay(2012, 3, 4)},
          {"15/03/2012", &kBritish, makeDay(2012, 3, 15)},
          {"garbage", &kBritish, none},
          {"", &kUs, none},
      },
      format::parseFirstDay);
  // Whatever date writes under each locale, parseFirstDay reads back as the same day. The days
  // include 29 February and days whose day and month are both at most 12.
  for (const auto* locale : {&kUs, &kGerman, &kBritish, &kIso}) {
    for (const Day d :
         {makeDay(2012, 3, 4), makeDay(1990, 1, 2), makeDay(2024, 2, 29), makeDay(2011, 12, 1)}) {
      const auto back = format::parseFirstDay(format::date(d, *locale), *locale);
      ASSERT_TRUE(back.has_value());
      EXPECT_EQ(*back, d) << format::date(d, *locale);
    }
  }
}

}  // namespace
}  // namespace halvecor

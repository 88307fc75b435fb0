/*
 * Checks the steps that turn raw locale data into a LocaleFormat. A date convention is read from a
 * strftime pattern or from a short-date picture. Decimal mark, group mark and date convention are
 * then merged, with fallbacks for missing or unusable parts. Each test is a table of inputs and
 * expected results, so no system locale is involved.
 */
#include "util/Locale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace halvecor {
namespace {

// Order comes from where the day, month and year directives fall, and the separator is the text
// between the first two; a month name such as %b counts as the month. %D and %F count as
// month-first and year-first. %x, a repeated or missing field, or an order other than the three
// gives nothing.
TEST(LocaleTest, DateConventionFromStrftimePattern) {
  struct Case {
    const char* pattern;
    std::optional<DateConvention> convention;
  };
  const std::vector<Case> cases = {
      {"%d.%m.%Y", DateConvention{DateOrder::DayMonthYear, "."}},
      {"%m/%d/%y", DateConvention{DateOrder::MonthDayYear, "/"}},
      {"%Y-%m-%d", DateConvention{DateOrder::YearMonthDay, "-"}},
      {"%d/%m/%y", DateConvention{DateOrder::DayMonthYear, "/"}},
      {"%D", DateConvention{DateOrder::MonthDayYear, "/"}},
      {"%F", DateConvention{DateOrder::YearMonthDay, "-"}},
      {"%e-%m-%Y", DateConvention{DateOrder::DayMonthYear, "-"}},
      {"%Y. %m. %d.", DateConvention{DateOrder::YearMonthDay, ". "}},
      {"%-d/%-m/%Y", DateConvention{DateOrder::DayMonthYear, "/"}},
      {"%Ey/%m/%d", DateConvention{DateOrder::YearMonthDay, "/"}},
      {"%a %d %b %Y", DateConvention{DateOrder::DayMonthYear, " "}},
      {"%Y%m%d", DateConvention{DateOrder::YearMonthDay, ""}},
      {"%x", std::nullopt},
      {"", std::nullopt},
      {"%d.%d.%Y", std::nullopt},
      {"%m.%Y.%d", std::nullopt},
      {"%d.%m", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dateConventionFromStrftime(c.pattern), c.convention) << c.pattern;
}

// Quoted literal text becomes the separator without its quotes, and parts other than day, month
// and year (g, ddd) are skipped. A picture without a year gives nothing.
TEST(LocaleTest, DateConventionFromShortDatePicture) {
  struct Case {
    const char* picture;
    std::optional<DateConvention> convention;
  };
  const std::vector<Case> cases = {
      {"dd.MM.yyyy", DateConvention{DateOrder::DayMonthYear, "."}},
      {"M/d/yyyy", DateConvention{DateOrder::MonthDayYear, "/"}},
      {"yyyy-MM-dd", DateConvention{DateOrder::YearMonthDay, "-"}},
      {"dd/MM/yy", DateConvention{DateOrder::DayMonthYear, "/"}},
      {"yyyy'\xe5\xb9\xb4'M'\xe6\x9c\x88'd'\xe6\x97\xa5'",
       DateConvention{DateOrder::YearMonthDay, "\xe5\xb9\xb4"}},
      {"d'-'MM'-'yyyy g", DateConvention{DateOrder::DayMonthYear, "-"}},
      {"ddd dd/MM/yyyy", DateConvention{DateOrder::DayMonthYear, "/"}},
      {"dd.MM", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(dateConventionFromPicture(c.picture), c.convention) << c.picture;
}

// An empty or broken field falls back on its own. With a comma decimal the group becomes a point,
// and with a point decimal a comma, so in these cases the two marks differ. A mark that is not
// UTF-8 falls back, and an empty date separator becomes / while the order is kept.
TEST(LocaleTest, FieldsFallBackWhereTheSystemDefinesNone) {
  struct Case {
    const char* what;
    const char* decimal;
    const char* group;
    std::optional<DateConvention> date;
    LocaleFormat expected;
  };
  const std::vector<Case> cases = {
      {"nothing defined", "", "", std::nullopt, LocaleFormat::fallback()},
      {"C locale", ".", "", DateConvention{DateOrder::MonthDayYear, "/"}, LocaleFormat::fallback()},
      {"German", ",", ".", DateConvention{DateOrder::DayMonthYear, "."},
       LocaleFormat{",", ".", ".", DateOrder::DayMonthYear}},
      {"comma without a group", ",", "", DateConvention{DateOrder::DayMonthYear, "."},
       LocaleFormat{",", ".", ".", DateOrder::DayMonthYear}},
      {"group equals decimal", ".", ".", std::nullopt, LocaleFormat{".", ",", "/", DateOrder::MonthDayYear}},
      {"not UTF-8", "\xff", "\xa0", std::nullopt, LocaleFormat::fallback()},
      {"cut UTF-8", ",", "\xe2\x80", std::nullopt, LocaleFormat{",", ".", "/", DateOrder::MonthDayYear}},
      {"narrow no-break space", ",", "\xe2\x80\xaf", std::nullopt,
       LocaleFormat{",", "\xe2\x80\xaf", "/", DateOrder::MonthDayYear}},
      {"no date separator", ".", ",", DateConvention{DateOrder::YearMonthDay, ""},
       LocaleFormat{".", ",", "/", DateOrder::YearMonthDay}},
  };
  for (const auto& c : cases) EXPECT_EQ(localeFromFields(c.decimal, c.group, c.date), c.expected) << c.what;
}

}  // namespace
}  // namespace halvecor

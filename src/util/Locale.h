#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvecor {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The user's number and date conventions, read once from the system and passed to everything that
// formats or reads a number or a date. Texts are UTF-8.
struct LocaleFormat {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  std::string dateSeparator = "/";
  DateOrder dateOrder = DateOrder::MonthDayYear;

  // The conventions of the C and POSIX locales, and of a system that defines none.
  static LocaleFormat fallback() { return {}; }
  // The user's locale (LC_NUMERIC and LC_TIME elsewhere, the user default locale on Windows).
  static LocaleFormat fromSystem();

  bool operator==(const LocaleFormat&) const = default;
};

// The order and separator of a date pattern; the separator is the text between the first two fields.
struct DateConvention {
  DateOrder order = DateOrder::MonthDayYear;
  std::string separator;

  bool operator==(const DateConvention&) const = default;
};

// From a strftime pattern such as the C library's date format: %d.%m.%Y, %m/%d/%y, %Y-%m-%d (%e counts
// as the day, %D and %F as their expansions). nullopt unless day, month and year appear once each.
std::optional<DateConvention> dateConventionFromStrftime(std::string_view pattern);

// From a Windows short-date picture: dd.MM.yyyy, M/d/yyyy, yyyy-MM-dd ('quoted' text is literal,
// g is the era). nullopt unless day, month and year appear once each.
std::optional<DateConvention> dateConventionFromPicture(std::string_view picture);

// The conventions from the system's raw fields; an empty or unusable field takes the fallback's value,
// and a group separator equal to the decimal separator is replaced so numbers stay readable.
LocaleFormat localeFromFields(std::string_view decimal, std::string_view group,
                              const std::optional<DateConvention>& date);

}  // namespace halvecor

#pragma once

#include <string>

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

}  // namespace halvecor

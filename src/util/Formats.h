#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/Locale.h"
#include "util/Types.h"

// Number and date texts. "Pictures" are the formatting patterns the program uses; separators come
// from the LocaleFormat given, except where a function says otherwise.
namespace halvecor::format {

// "#0.0": at least one integer digit, one decimal (3.3, 0.0, 1024.0), no grouping.
std::string fixed1(double value, const LocaleFormat& locale);
// "###,###,###,###,##0": grouped by thousands (3,500,000,000; 0).
std::string grouped(std::int64_t value, const LocaleFormat& locale);
// "###,###,##0 files" (1,234 files).
std::string files(std::int64_t value, const LocaleFormat& locale);
// "###.#": rounded to one decimal, no leading zero, no separator for a whole number (4.3, 23.2, 4, .5).
std::string oneDecimal(double value, const LocaleFormat& locale);
// The general real form of a setting value: 15 significant digits, no trailing zeros, no grouping,
// no exponent in the ranges used here (4.3, 100, 0.5 with the locale's separator).
std::string general(double value, const LocaleFormat& locale);
// A real read with the locale's decimal separator, blanks around it allowed; nullopt when the text is
// not a number (an empty text included).
std::optional<double> parseReal(std::string_view text, const LocaleFormat& locale);
// "%2.2f GB": two decimals with a point in every locale, at least two characters (12.90 GB).
std::string gigabytes(double value);

// "mm/dd/yyyy" with the locale's date separator in place of "/".
std::string date(Day day, const LocaleFormat& locale);
// "yyyymmdd": folder names, independent of the locale.
std::string dayName(Day day);
// The locale's short date: its own order and separator, two-digit day and month, four-digit year.
std::string shortDate(Day day, const LocaleFormat& locale);
// The locale's lenient date reader: day, month and year in the locale's order, one or two digits for
// day and month, four-digit year (two-digit years are taken as 19xx/20xx by the 50-year window),
// separated by the locale's separator; blanks around it allowed; nullopt when not a valid date.
std::optional<Day> parseDate(std::string_view text, const LocaleFormat& locale);
// Reads a date written with date(): "mm/dd/yyyy" with the locale's separator; nullopt otherwise.
std::optional<Day> parseDatePattern(std::string_view text, const LocaleFormat& locale);
// How the stored first day is read back: by the pattern it was written in, then by the locale's reader.
std::optional<Day> parseFirstDay(std::string_view text, const LocaleFormat& locale);

}  // namespace halvecor::format

/*
 * Reads and writes days as YYYY-MM-DD. Parsing checks the fixed shape and digits before chrono
 * decides whether the date exists, and formatting zero-pads year, month and day.
 */
#include "common/IsoDate.h"

#include <cstdio>

namespace halvecor::tools {

namespace {

// Any sign, space or other non-digit rejects the whole field, so "+123" or " 12" cannot pass as a
// number.
std::optional<int> digits(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<Day> parseIsoDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto y = digits(text.substr(0, 4));
  const auto m = digits(text.substr(5, 2));
  const auto d = digits(text.substr(8, 2));
  if (!y || !m || !d) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{*y}, std::chrono::month{static_cast<unsigned>(*m)},
                                         std::chrono::day{static_cast<unsigned>(*d)}};
  // A well-formed but impossible date such as 2013-02-29 builds a year_month_day whose ok() is
  // false.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days{date};
}

std::string isoDate(Day day) {
  const std::chrono::year_month_day date{day};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

}  // namespace halvecor::tools

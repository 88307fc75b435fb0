/*
 * Reads a stored first-day text into a day, and writes the default first day back as text.
 */
#include "settings/FirstDay.h"

#include <stdexcept>

#include "util/Formats.h"

namespace halvecor {

Day readFirstDay(std::string_view text, const LocaleFormat& locale) {
  if (const auto day = format::parseFirstDay(text, locale)) return *day;
  throw std::runtime_error("'" + std::string(text) + "' is not a valid date");
}

std::string defaultFirstDay(Day today, const LocaleFormat& locale) {
  // Example: the 31st of a month gives the 1st of that month.
  return format::date(today - std::chrono::days{30}, locale);
}

}  // namespace halvecor

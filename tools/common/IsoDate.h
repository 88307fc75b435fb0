#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/Types.h"

namespace halvecor::tools {

// A calendar day written YYYY-MM-DD (four-digit year, two-digit month and day, nothing around it);
// nullopt when the text is not that or names no real day (2013-02-29).
std::optional<Day> parseIsoDate(std::string_view text);

// YYYY-MM-DD.
std::string isoDate(Day day);

}  // namespace halvecor::tools

#pragma once

#include <string>
#include <string_view>

#include "util/Locale.h"
#include "util/Types.h"

namespace halvecor {

// The day a stored first-day text names: the "mm/dd/yyyy" pattern it is written in, else the
// locale's own reading. Throws std::runtime_error naming the text when it is no date.
Day readFirstDay(std::string_view text, const LocaleFormat& locale);

// The first day taken when none can be had: 30 days before today, as the stored text.
std::string defaultFirstDay(Day today, const LocaleFormat& locale);

}  // namespace halvecor

#pragma once

#include <string>

#include "util/Locale.h"
#include "util/Types.h"

namespace halvecor {

// The size summary of a plan: "Found: 3.3GB  (3,500,000,000 bytes) 1,234 files", in megabytes
// ("Found: 1024.0MB  (...") up to and including one gigabyte.
std::string planSizeSummary(ByteCount imageBytes, FileCount imageFiles, const LocaleFormat& locale);

// The date range of a plan: "Date Range: 03/15/2012 to 03/31/2012", or "Date Range: None" when the
// first day is today (which is what an empty plan leaves there).
std::string planDateRange(Day firstDay, Day lastDay, Day today, const LocaleFormat& locale);

}  // namespace halvecor

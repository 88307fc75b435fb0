/*
 * Builds the two lines of text that show a plan: its size in megabytes or gigabytes with the exact
 * bytes and files, and its date range.
 */
#include "inventory/PlanTexts.h"

#include "util/Formats.h"

namespace halvecor {

std::string planSizeSummary(ByteCount imageBytes, FileCount imageFiles, const LocaleFormat& locale) {
  // The test is strictly greater, so exactly one gigabyte still shows in megabytes.
  const bool inGigabytes = imageBytes > kGigabyte;
  const double scaled =
      static_cast<double>(imageBytes) / static_cast<double>(inGigabytes ? kGigabyte : kMegabyte);
  return "Found: " + format::fixed1(scaled, locale) + (inGigabytes ? "GB  (" : "MB  (") +
         format::grouped(imageBytes, locale) + " bytes) " + format::files(imageFiles, locale);
}

std::string planDateRange(Day firstDay, Day lastDay, Day today, const LocaleFormat& locale) {
  if (firstDay == today) return "Date Range: None";
  return "Date Range: " + format::date(firstDay, locale) + " to " + format::date(lastDay, locale);
}

}  // namespace halvecor

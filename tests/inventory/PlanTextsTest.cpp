/*
 * Checks the plan's summary texts: the found size in megabytes or gigabytes with the exact byte
 * and file counts, and the date range. Each is formatted under the fallback locale and a German
 * locale.
 */
#include <gtest/gtest.h>

#include "inventory/PlanTexts.h"
#include "support/TestLocales.h"

namespace halvecor {
namespace {

// Builds a calendar day from year, month and day numbers.
Day day(int y, unsigned m, unsigned d) {
  return std::chrono::sys_days{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

LocaleFormat german() {
  return test::germanLocale();
}

TEST(PlanSizeSummary, SwitchesToGigabytesAboveOneGigabyte) {
  const auto c = LocaleFormat::fallback();
  EXPECT_EQ(planSizeSummary(0, 0, c), "Found: 0.0MB  (0 bytes) 0 files");
  // Exactly 1 GiB still prints as 1024.0MB, because the switch happens only above that size.
  EXPECT_EQ(planSizeSummary(1073741824, 12, c), "Found: 1024.0MB  (1,073,741,824 bytes) 12 files");
  // One byte more prints in gigabytes.
  EXPECT_EQ(planSizeSummary(1073741825, 12, c), "Found: 1.0GB  (1,073,741,825 bytes) 12 files");
  // 3500000000 / 1073741824 is about 3.26, which rounds to 3.3.
  EXPECT_EQ(planSizeSummary(3500000000, 1234, c), "Found: 3.3GB  (3,500,000,000 bytes) 1,234 files");
  EXPECT_EQ(planSizeSummary(24910810316, 1, c), "Found: 23.2GB  (24,910,810,316 bytes) 1 files");
}

TEST(PlanSizeSummary, FollowsTheLocalesSeparators) {
  EXPECT_EQ(planSizeSummary(3500000000, 1234, german()), "Found: 3,3GB  (3.500.000.000 bytes) 1.234 files");
}

TEST(PlanDateRange, NamesBothDaysOrNoneWhenTheFirstIsToday) {
  const auto today = day(2012, 4, 20);
  EXPECT_EQ(planDateRange(day(2012, 3, 15), day(2012, 3, 31), today, LocaleFormat::fallback()),
            "Date Range: 03/15/2012 to 03/31/2012");
  // The German locale changes only the separator; the month still comes first.
  EXPECT_EQ(planDateRange(day(2012, 3, 15), day(2012, 3, 31), today, german()),
            "Date Range: 03.15.2012 to 03.31.2012");
  // When the first day is today, the range reads None.
  EXPECT_EQ(planDateRange(today, today, today, LocaleFormat::fallback()), "Date Range: None");
}

}  // namespace
}  // namespace halvecor

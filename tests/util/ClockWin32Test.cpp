#include <windows.h>

#include <gtest/gtest.h>

#include "util/Clock.h"

namespace halvecor {
namespace {

Day localDay() {
  SYSTEMTIME t{};
  GetLocalTime(&t);
  return std::chrono::sys_days{std::chrono::year{t.wYear} / static_cast<int>(t.wMonth) /
                               static_cast<int>(t.wDay)};
}

// The system's local calendar day, read on either side of the clock's own reading (a midnight may
// pass between them).
TEST(ClockTest, TodayIsTheLocalCalendarDay) {
  const Day before = localDay();
  const Day today = SystemClock{}.today();
  const Day after = localDay();
  EXPECT_TRUE(today == before || today == after);
}

}  // namespace
}  // namespace halvecor

#include "util/Clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace halvecor {
namespace {

// Sets TZ for one test and puts the old value back.
class ScopedZone {
 public:
  explicit ScopedZone(const char* zone) {
    if (const char* old = getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ScopedZone(const ScopedZone&) = delete;
  ScopedZone& operator=(const ScopedZone&) = delete;

 private:
  std::optional<std::string> old_;
};

// The same instant is a later calendar day 14 hours east of Greenwich than 12 hours west of it; a
// clock that ignores the local zone gives one day for both.
TEST(ClockTest, TodayIsTheLocalCalendarDay) {
  Day east, west;
  const auto utc = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  {
    const ScopedZone zone("EAST-14");
    east = SystemClock{}.today();
  }
  {
    const ScopedZone zone("WEST+12");
    west = SystemClock{}.today();
  }
  EXPECT_GE((east - west).count(), 1);
  EXPECT_LE((east - west).count(), 2);
  EXPECT_LE(west, utc + std::chrono::days{1});
  EXPECT_GE(east, utc);
}

}  // namespace
}  // namespace halvecor

#include <time.h>

#include "util/Clock.h"

namespace halvecor {

Day SystemClock::today() const {
  tzset();  // the zone as the environment names it now, not as it was at the first call
  const time_t now = time(nullptr);
  tm local{};
  if (localtime_r(&now, &local) == nullptr) {
    // No local time to be had: the universal day is the nearest truth.
    return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  }
  return std::chrono::sys_days{std::chrono::year{local.tm_year + 1900} /
                               std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)} /
                               std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace halvecor

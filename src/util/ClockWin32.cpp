/*
 * Windows' system clock: each call reads the local time afresh and keeps only its calendar day.
 */
#include <windows.h>

#include "util/Clock.h"

namespace halvecor {

Day SystemClock::today() const {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return std::chrono::sys_days{std::chrono::year{local.wYear} / std::chrono::month{local.wMonth} /
                               std::chrono::day{local.wDay}};
}

}  // namespace halvecor

/*
 * Converts between IsoTime's UTC seconds and the image's two date fields, the 7-byte binary record
 * form and the 17-byte digit form. Writing clamps the time to the years a field can hold, then
 * splits the seconds into calendar fields through civil() with std::chrono. Reading validates
 * every field through secondsOf() and the offset byte, then subtracts the offset to get UTC.
 */
#include "iso/IsoTime.h"

#include <algorithm>
#include <chrono>

namespace halvecor::iso {
namespace {

using namespace std::chrono;

struct Civil {
  int year;
  unsigned month, day, hour, minute, second;
};

// Midnight UTC at the start of the given date, as seconds since 1970.
std::int64_t secondsAt(int year, unsigned month, unsigned day) {
  return sys_seconds{sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}}
      .time_since_epoch()
      .count();
}

Civil civil(std::int64_t secondsSinceEpoch) {
  const sys_seconds moment{std::chrono::seconds{secondsSinceEpoch}};
  // Flooring, rather than truncating, keeps the time of day nonnegative before 1970, so -1 becomes
  // 1969-12-31 23:59:59.
  const auto midnight = floor<days>(moment);
  const year_month_day date{midnight};
  const hh_mm_ss time{moment - midnight};
  return {static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day()), static_cast<unsigned>(time.hours().count()),
          static_cast<unsigned>(time.minutes().count()), static_cast<unsigned>(time.seconds().count())};
}

// Seconds of a date and time whose fields are all in range; nothing otherwise.
std::optional<std::int64_t> secondsOf(int year, unsigned month, unsigned day, unsigned hour,
                                      unsigned minute, unsigned second) {
  const year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return sys_seconds{sys_days{date}}.time_since_epoch().count() + hour * 3600 + minute * 60 + second;
}

void putDigits(std::uint8_t* out, unsigned value, int digits) {
  // Fills from the last digit back, and digits beyond the width are dropped; for example, 7 with
  // two digits gives "07".
  for (int i = digits - 1; i >= 0; --i) {
    out[i] = static_cast<std::uint8_t>('0' + value % 10);
    value /= 10;
  }
}

std::optional<unsigned> digitsAt(const std::uint8_t* in, int digits) {
  unsigned value = 0;
  for (int i = 0; i < digits; ++i) {
    if (in[i] < '0' || in[i] > '9') return std::nullopt;
    value = value * 10 + (in[i] - '0');
  }
  return value;
}

// The offset from UTC in 15-minute steps, -48 to +52, as the fields carry it.
std::optional<std::int64_t> utcOffsetSeconds(std::uint8_t field) {
  // The byte is read as signed, so 0xF8 is -8 steps, two hours west of UTC.
  const int steps = static_cast<std::int8_t>(field);
  if (steps < -48 || steps > 52) return std::nullopt;
  return std::int64_t{steps} * 15 * 60;
}

}  // namespace

void putRecordTime(std::uint8_t* out, IsoTime time) {
  // The year byte holds the year minus 1900, so its range of 0 to 255 covers 1900 to 2155.
  const std::int64_t first = secondsAt(1900, 1, 1), last = secondsAt(2155, 12, 31) + 86399;
  const Civil c = civil(std::clamp(time.seconds, first, last));
  out[0] = static_cast<std::uint8_t>(c.year - 1900);
  out[1] = static_cast<std::uint8_t>(c.month);
  out[2] = static_cast<std::uint8_t>(c.day);
  out[3] = static_cast<std::uint8_t>(c.hour);
  out[4] = static_cast<std::uint8_t>(c.minute);
  out[5] = static_cast<std::uint8_t>(c.second);
  out[6] = 0;
}

void putVolumeTime(std::uint8_t* out, IsoTime time) {
  const std::int64_t first = secondsAt(1, 1, 1), last = secondsAt(9999, 12, 31) + 86399;
  const Civil c = civil(std::clamp(time.seconds, first, last));
  putDigits(out, static_cast<unsigned>(c.year), 4);
  putDigits(out + 4, c.month, 2);
  putDigits(out + 6, c.day, 2);
  putDigits(out + 8, c.hour, 2);
  putDigits(out + 10, c.minute, 2);
  putDigits(out + 12, c.second, 2);
  // Converts nanoseconds to hundredths, so 123456789 gives 12; the min keeps the result at 99 or
  // below.
  putDigits(out + 14, std::min(time.nanoseconds, 999999999u) / 10000000u, 2);
  out[16] = 0;
}

std::optional<IsoTime> recordTime(const std::uint8_t* in) {
  // All seven bytes zero, the offset included, means the date is not specified.
  if (std::all_of(in, in + 7, [](std::uint8_t b) { return b == 0; })) return std::nullopt;
  const auto local = secondsOf(1900 + in[0], in[1], in[2], in[3], in[4], in[5]);
  const auto offset = utcOffsetSeconds(in[6]);
  if (!local || !offset) return std::nullopt;
  // Local time minus the offset gives UTC: 12:00 with an offset field of 4 (+1 hour) gives 11:00.
  return IsoTime{*local - *offset, 0};
}

std::optional<IsoTime> volumeTime(const std::uint8_t* in) {
  const auto year = digitsAt(in, 4), month = digitsAt(in + 4, 2), day = digitsAt(in + 6, 2),
             hour = digitsAt(in + 8, 2), minute = digitsAt(in + 10, 2), second = digitsAt(in + 12, 2),
             hundredths = digitsAt(in + 14, 2);
  // Year 0 is refused, so the all-"0" form that marks an unspecified date yields nothing.
  if (!year || !month || !day || !hour || !minute || !second || !hundredths || *year == 0)
    return std::nullopt;
  const auto local = secondsOf(static_cast<int>(*year), *month, *day, *hour, *minute, *second);
  const auto offset = utcOffsetSeconds(in[16]);
  if (!local || !offset) return std::nullopt;
  return IsoTime{*local - *offset, *hundredths * 10000000u};
}

}  // namespace halvecor::iso

#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace halvecor::iso {

// A moment in UTC: seconds since 1970-01-01 00:00:00 and the nanoseconds within that second, as a
// file's modification time comes from the system.
struct IsoTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;
  auto operator<=>(const IsoTime&) const = default;
};

// A directory record's 7-byte date and time: whole seconds (the nanoseconds are dropped, as a
// file system of coarser times drops them), written in UTC. The field holds the years 1900 to 2155;
// a time outside them is written as the nearest one it holds.
void putRecordTime(std::uint8_t* out, IsoTime time);
// The volume descriptors' 17-byte form: digits to the hundredth of a second, in UTC.
void putVolumeTime(std::uint8_t* out, IsoTime time);
// Nothing where the field is all zeros ("not specified") or no valid date.
std::optional<IsoTime> recordTime(const std::uint8_t* in);
std::optional<IsoTime> volumeTime(const std::uint8_t* in);

}  // namespace halvecor::iso

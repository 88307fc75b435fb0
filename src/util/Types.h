#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>

namespace halvecor {

// Byte counts are signed 64-bit everywhere: a disc or a recording of 2 GiB and more must count whole,
// and -1 keeps its meaning of "could not be read" for drive figures.
using ByteCount = std::int64_t;
using FileCount = std::int64_t;

// A whole calendar day. The window's date picker has no time of day here; every comparison is by day.
using Day = std::chrono::sys_days;

// A raw file-system path. Texts shown to the operator are std::string in UTF-8 and kept apart.
using Path = std::filesystem::path;

inline constexpr ByteCount kGigabyte = 1073741824;  // 2^30
inline constexpr ByteCount kMegabyte = 1048576;     // 2^20

// Bytes per image for a capacity in gigabytes, cut toward zero.
inline ByteCount bytesPerImage(double gigabytes) {
  return static_cast<ByteCount>(gigabytes * static_cast<double>(kGigabyte));
}

// The date scale's day zero, 30 December 1899; the "empty" date.
inline constexpr Day kZeroDay = std::chrono::sys_days{std::chrono::year{1899} / 12 / 30};
// Dates before this one are "no date" for the first-day rules and the plan's range.
inline constexpr Day kEarliestDay = std::chrono::sys_days{std::chrono::year{1990} / 1 / 1};

// UTF-8 text of a path, for display and for the settings store.
inline std::string pathText(const Path& p) {
  const auto u8 = p.u8string();
  return {reinterpret_cast<const char*>(u8.data()), u8.size()};
}

// A path from UTF-8 text (the settings store, the edits of the window, the command line).
inline Path pathFromText(std::string_view text) {
  return Path{std::u8string{reinterpret_cast<const char8_t*>(text.data()), text.size()}};
}

}  // namespace halvecor

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor::tools {

// What to generate: a recorder's archive under root, one folder per line ("Line01", ...), one folder
// per day ("yyyymmdd") from `from` to `to`, each day of each line holding several calls: a ".au"
// recording, a ".xml" call record and, for some calls, a "CallNotes....dat" file. Beside them, a few
// entries that no disc takes: dot and hidden files and folders, and a folder named like a day with
// dashes. The same options give the same archive, byte for byte and time for time.
struct SampleOptions {
  Path root;
  std::uint64_t seed = 1;
  int lines = 4;
  Day from{};
  Day to{};
  // The bytes a disc takes of one day (recordings, call records and notes of every line together).
  ByteCount bytesPerDay = 300 * kMegabyte;
  // When set, these bytes in all are spread over the days instead; the first days take the odd bytes.
  std::optional<ByteCount> totalBytes;
};

struct SampleSummary {
  int lines = 0;
  int days = 0;
  FileCount recordings = 0;
  FileCount callRecords = 0;
  FileCount notes = 0;
  FileCount otherFiles = 0;         // files no disc takes
  ByteCount bytes = 0;              // what the discs take, all days
  std::vector<ByteCount> dayBytes;  // the same per day, from the first
};

inline constexpr int kMaxSampleLines = 99;
inline constexpr int kMaxSampleDays = 3660;

// The least a day can hold: every line needs room for one call.
ByteCount minimumBytesPerDay(int lines);

// The bytes each day will hold, from the first day; throws std::invalid_argument naming what is wrong
// with the options (lines, days, sizes). generateSampleArchive makes exactly these.
std::vector<ByteCount> sampleDayBytes(const SampleOptions& options);

// Line folder name of a line index from 0: "Line01".
std::string sampleLineName(int index);

// Writes the archive (adding to what root already holds; files of the same name are replaced).
// Throws std::invalid_argument for bad options and std::runtime_error when a file cannot be written.
SampleSummary generateSampleArchive(const SampleOptions& options);

}  // namespace halvecor::tools

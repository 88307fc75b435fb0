#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sample/AuFile.h"
#include "sample/SampleRandom.h"
#include "util/Types.h"

namespace halvecor::tools {

// One recorded call of a line on a day: its recording, its call record and maybe its notes.
struct SampleCall {
  int number = 0;                // 1, 2, ... within the line's day: "0001.au"
  std::int64_t startSecond = 0;  // seconds after midnight
  ByteCount recordingSize = 0;   // the whole ".au" file
  std::string annotation;        // the ".au" header's annotation
  AuSound sound;
  std::string callRecord;  // the ".xml" file's text
  std::string notes;       // the notes file's text; empty when the call has none
};

// The least one line's day can hold (one short call with its record).
inline constexpr ByteCount kMinLineDayBytes = 1024;

// The calls of one line on one day whose files hold exactly budget bytes (budget >= kMinLineDayBytes).
std::vector<SampleCall> planLineDay(const std::string& line, int lineNumber, Day day, ByteCount budget,
                                    SampleRandom& random);

// Writes the calls' files into dayFolder (which exists), stamped with the calls' start times.
void writeLineDay(const Path& dayFolder, Day day, const std::vector<SampleCall>& calls);

// File names of a call.
std::string recordingName(int number);
std::string callRecordName(int number);
std::string notesName(int number);

// Splits total into parts of at least floors[i] each, the rest in proportion to weights; the parts sum
// to total exactly. total >= the sum of floors; weights are positive.
std::vector<ByteCount> splitBytes(ByteCount total, const std::vector<ByteCount>& floors,
                                  const std::vector<std::int64_t>& weights);

// Sets the last-write time of path to the second of day (ignored when the file system refuses).
void stampFile(const Path& path, Day day, std::int64_t second);

}  // namespace halvecor::tools

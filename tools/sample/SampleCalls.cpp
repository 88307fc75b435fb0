/*
 * Plans and writes one line's calls for a day so that its files add up to the byte budget exactly.
 * planLineDay draws the call count, weights, start times, call records, notes and sounds from the
 * given random source. The recordings then share whatever the text files leave, split by the same
 * weights through splitBytes. writeLineDay writes each call's recording, record and optional
 * notes, and stampFile dates each file to its call's start.
 */
#include "sample/SampleCalls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <system_error>

#include "util/Formats.h"

namespace halvecor::tools {

namespace {

constexpr int kMaxCalls = 6;
constexpr ByteCount kBytesPerCallAtLeast = 4096;  // fewer calls on a small day
constexpr ByteCount kRecordEstimate = 400;        // call record and notes, before they are written
constexpr std::int64_t kDaySeconds = 24 * 3600;

constexpr std::array<const char*, 6> kNotes = {
    "Customer asked for a copy of this recording.", "Complaint about a late delivery; follow up.",
    "Order changed by phone, confirmed by mail.",   "Caller wants to be called back after 3 pm.",
    "Escalated to the supervisor on duty.",         "Address updated during the call."};

// Builds a timestamp such as "2013-02-28T07:30:05". Hours stay below 24 because planLineDay caps
// start seconds at kDaySeconds - 1.
std::string clockText(Day day, std::int64_t second) {
  char text[32];
  std::snprintf(text, sizeof text, "T%02d:%02d:%02d", static_cast<int>(second / 3600),
                static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  const std::chrono::year_month_day date{day};
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return std::string(prefix) + text;
}

std::string numbered(const char* pattern, int number) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, number);
  return text;
}

std::string callRecordText(const std::string& id, const std::string& line, Day day, std::int64_t start,
                           std::int64_t seconds, bool inbound, int number) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<call id=\"" + id + "\">\n  <line>" + line +
         "</line>\n  <start>" + clockText(day, start) + "</start>\n  <duration>" + std::to_string(seconds) +
         "</duration>\n  <direction>" + (inbound ? "inbound" : "outbound") + "</direction>\n  <recording>" +
         recordingName(number) + "</recording>\n</call>\n";
}

void writeText(const Path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("Cannot write " + pathText(path));
}

}  // namespace

// Zero-padded to four digits: call 1 gives "0001.au".
std::string recordingName(int number) {
  return numbered("%04d.au", number);
}
std::string callRecordName(int number) {
  return numbered("%04d.xml", number);
}
std::string notesName(int number) {
  return numbered("CallNotes%04d.dat", number);
}

std::vector<ByteCount> splitBytes(ByteCount total, const std::vector<ByteCount>& floors,
                                  const std::vector<std::int64_t>& weights) {
  // Both callers keep total at least the sum of floors, so rest is not negative. planLineDay
  // throws first, and generateSampleArchive gets totals checked against minimumBytesPerDay.
  const ByteCount rest = total - std::accumulate(floors.begin(), floors.end(), ByteCount{0});
  const std::int64_t weightSum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
  std::vector<ByteCount> parts(floors.size());
  ByteCount given = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // rest / weightSum first: a share of a very large day must not overflow.
    const ByteCount share = i + 1 == parts.size()
                                ? rest - given
                                : rest / weightSum * weights[i] + rest % weightSum * weights[i] / weightSum;
    parts[i] = floors[i] + share;
    given += share;
  }
  return parts;
}

std::vector<SampleCall> planLineDay(const std::string& line, int lineNumber, Day day, ByteCount budget,
                                    SampleRandom& random) {
  // Budget / 4096, clamped to 1 through 6. A budget under 8192 bytes allows a single call.
  const auto most = static_cast<int>(std::clamp<ByteCount>(budget / kBytesPerCallAtLeast, 1, kMaxCalls));
  const auto count = static_cast<int>(random.between(std::min(2, most), most));
  std::vector<std::int64_t> weights;
  for (int i = 0; i < count; ++i) weights.push_back(random.between(1, 8));
  const std::int64_t weightSum = std::accumulate(weights.begin(), weights.end(), std::int64_t{0});

  std::vector<SampleCall> calls(static_cast<std::size_t>(count));
  // The first call starts between 07:00 and 08:00. Later calls follow at the call's length plus a
  // gap.
  std::int64_t clock = 7 * 3600 + random.between(0, 3600);
  const std::string dayName = format::dayName(day);
  for (int i = 0; i < count; ++i) {
    SampleCall& call = calls[static_cast<std::size_t>(i)];
    call.number = i + 1;
    const std::string id = numbered("L%02d-", lineNumber) + dayName + numbered("-%04d", call.number);
    // The record's duration follows the recording's expected size; the exact size is settled below,
    // once the records are written and their bytes known.
    const ByteCount expected = std::max<ByteCount>(0, budget - count * kRecordEstimate) / weightSum *
                               weights[static_cast<std::size_t>(i)];
    const std::int64_t seconds = std::max<std::int64_t>(1, expected / kAuSampleRate);
    // The clock keeps growing, but start times are capped at 23:59:59 so that late calls stay in
    // their day.
    call.startSecond = std::min(clock, kDaySeconds - 1);
    clock += seconds + random.between(60, 2400);
    call.callRecord =
        callRecordText(id, line, day, call.startSecond, seconds, random.chance(60), call.number);
    if (random.chance(30))
      call.notes = "Call " + id + "\n" + kNotes[static_cast<std::size_t>(random.between(0, 5))] + "\n";
    call.annotation = id;
    call.sound.tone = random.chance(70);
    call.sound.periodSamples = static_cast<int>(random.between(8, 40));  // 200 Hz to 1 kHz
    call.sound.amplitude =
        static_cast<int>(call.sound.tone ? random.between(2000, 12000) : random.between(200, 1500));
    call.sound.noiseSeed = random.next();
  }

  auto recordBytes = [&] {
    ByteCount bytes = 0;
    for (const auto& call : calls)
      bytes += static_cast<ByteCount>(call.callRecord.size() + call.notes.size());
    return bytes;
  };
  std::vector<ByteCount> floors;
  // Each recording needs its header plus 8 bytes of samples.
  for (const auto& call : calls) floors.push_back(auHeaderSize(call.annotation) + 8);
  const ByteCount floorSum = std::accumulate(floors.begin(), floors.end(), ByteCount{0});
  // A day too small for the notes goes without them.
  if (budget - recordBytes() < floorSum)
    for (auto& call : calls) call.notes.clear();
  if (budget - recordBytes() < floorSum)
    throw std::invalid_argument("A day of a line is too small for its calls");
  // Recomputed after notes may have been cleared, so the split uses the text bytes actually
  // written.
  const auto sizes = splitBytes(budget - recordBytes(), floors, weights);
  for (std::size_t i = 0; i < calls.size(); ++i) calls[i].recordingSize = sizes[i];
  return calls;
}

void writeLineDay(const Path& dayFolder, Day day, const std::vector<SampleCall>& calls) {
  for (const auto& call : calls) {
    const Path recording = dayFolder / recordingName(call.number);
    writeAuFile(recording, call.recordingSize, call.annotation, call.sound);
    stampFile(recording, day, call.startSecond);
    const Path record = dayFolder / callRecordName(call.number);
    writeText(record, call.callRecord);
    stampFile(record, day, call.startSecond);
    if (!call.notes.empty()) {
      const Path notes = dayFolder / notesName(call.number);
      writeText(notes, call.notes);
      stampFile(notes, day, call.startSecond);
    }
  }
}

// Failing to set the time is absorbed by ec, and the file keeps its current time.
void stampFile(const Path& path, Day day, std::int64_t second) {
  // The day is taken as UTC midnight, plus the given seconds.
  const auto when = std::chrono::sys_seconds{day} + std::chrono::seconds{second};
  std::error_code ec;
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(when), ec);
}

}  // namespace halvecor::tools

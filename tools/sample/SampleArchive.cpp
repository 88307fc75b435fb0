/*
 * Builds a repeatable sample archive. sampleDayBytes fixes each day's byte total from the options.
 * generateSampleArchive writes the decoy entries, then for each day seeds a random source from the
 * seed and the day. It splits that day's bytes among the lines by random weights, and has
 * planLineDay and writeLineDay lay out and write each line's calls. Decoy files add to otherFiles
 * and calls add to the call counts; only call files count toward bytes. Files get their day's
 * date, so a rerun repeats timestamps as well as contents.
 */
#include "sample/SampleArchive.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "common/IsoDate.h"
#include "sample/SampleCalls.h"
#include "sample/SampleRandom.h"
#include "util/Formats.h"

namespace halvecor::tools {

namespace {

// Left by another operating system's file browser: hidden, and never part of a disc.
constexpr std::string_view kBrowserLitter{"Bud1\0\0\0\x01", 8};

// Decoys carry the time of their day too, so the same options give the same archive.
void writeBytes(const Path& path, std::string_view bytes, Day day) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("Cannot write " + pathText(path));
  stampFile(path, day, 0);
}

void writeSmallAu(const Path& path, ByteCount size, std::string_view annotation, Day day) {
  writeAuFile(path, size, annotation, AuSound{});
  stampFile(path, day, 0);
}

void makeFolder(const Path& folder) {
  std::error_code ec;
  // The error code is ignored here; the is_directory check then catches both a failed creation and
  // a path that exists as a file.
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("Cannot create " + pathText(folder));
}

// The entries no disc may take: a dot folder that looks like a line, browser litter, a folder named
// like a day but with dashes, an index file without "notes" in its name.
void writeDecoys(const SampleOptions& options, SampleSummary& summary) {
  const std::string firstDay = format::dayName(options.from);
  // A recording hidden under root/.cache, in a day folder of the first line.
  const Path cache = options.root / ".cache" / sampleLineName(0) / firstDay;
  makeFolder(cache);
  writeSmallAu(cache / recordingName(1), 1024, "cached", options.from);
  writeBytes(options.root / ".DS_Store", kBrowserLitter, options.from);
  // Two root-level decoys: the cached recording and the litter file.
  summary.otherFiles += 2;
  for (int line = 0; line < options.lines; ++line) {
    const Path lineFolder = options.root / sampleLineName(line);
    // A folder named with the dashed date, such as "2013-02-28", beside each line's plain day
    // folders.
    const Path dashed = lineFolder / isoDate(options.from);
    makeFolder(dashed);
    writeSmallAu(dashed / recordingName(1), 2048, "not a day", options.from);
    writeBytes(lineFolder / ".DS_Store", kBrowserLitter, options.from);
    summary.otherFiles += 2;
  }
}

void writeDayDecoys(const Path& dayFolder, Day day, SampleSummary& summary) {
  writeBytes(dayFolder / ".DS_Store", kBrowserLitter, day);
  // An index file in each day folder whose name lacks "notes".
  writeBytes(dayFolder / "index.dat", "0001\n0002\n", day);
  summary.otherFiles += 2;
}

}  // namespace

ByteCount minimumBytesPerDay(int lines) {
  // Equals the sum of the per-line floors that generateSampleArchive gives splitBytes, so a day of
  // this size leaves nothing to split.
  return kMinLineDayBytes * lines;
}

std::string sampleLineName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "Line%02d", index + 1);
  return name;
}

std::vector<ByteCount> sampleDayBytes(const SampleOptions& options) {
  if (options.lines < 1 || options.lines > kMaxSampleLines)
    throw std::invalid_argument("lines must be 1 to " + std::to_string(kMaxSampleLines));
  if (options.to < options.from) throw std::invalid_argument("the last day is before the first");
  // Both ends count, so from equal to to gives one day.
  const auto days = (options.to - options.from).count() + 1;
  if (days > kMaxSampleDays)
    throw std::invalid_argument("at most " + std::to_string(kMaxSampleDays) + " days");

  std::vector<ByteCount> bytes(static_cast<std::size_t>(days), options.bytesPerDay);
  if (options.totalBytes) {
    // Each day gets the quotient, and the first total % days days get one more. For example, 10
    // bytes over 3 days gives 4, 3, 3.
    for (std::size_t i = 0; i < bytes.size(); ++i)
      bytes[i] =
          *options.totalBytes / days + (static_cast<ByteCount>(i) < *options.totalBytes % days ? 1 : 0);
  }
  const ByteCount least = minimumBytesPerDay(options.lines);
  // Only the last day needs checking, since the extra bytes go to the first days and fixed-size
  // days are all equal.
  if (bytes.back() < least)  // the last day is the smallest
    throw std::invalid_argument("a day must hold at least " + std::to_string(least) + " bytes for " +
                                std::to_string(options.lines) + " lines");
  return bytes;
}

SampleSummary generateSampleArchive(const SampleOptions& options) {
  const auto dayBytes = sampleDayBytes(options);
  SampleSummary summary;
  summary.lines = options.lines;
  summary.days = static_cast<int>(dayBytes.size());
  makeFolder(options.root);
  writeDecoys(options, summary);

  for (std::size_t d = 0; d < dayBytes.size(); ++d) {
    const Day day = options.from + std::chrono::days{static_cast<int>(d)};
    // The seed mixes in the day's own date, not its index in the range. So the same day draws the
    // same numbers whatever the first day is.
    SampleRandom dayRandom(
        SampleRandom::mix(options.seed, static_cast<std::uint64_t>(day.time_since_epoch().count())));
    // Each line keeps kMinLineDayBytes before the weighted split, room for at least one call.
    std::vector<ByteCount> floors(static_cast<std::size_t>(options.lines), kMinLineDayBytes);
    std::vector<std::int64_t> weights;
    for (int line = 0; line < options.lines; ++line) weights.push_back(dayRandom.between(2, 6));
    const auto lineBytes = splitBytes(dayBytes[d], floors, weights);

    for (int line = 0; line < options.lines; ++line) {
      const std::string name = sampleLineName(line);
      const Path dayFolder = options.root / name / format::dayName(day);
      makeFolder(dayFolder);
      // Takes one draw from the day's source per line, in line order, so each line's calls depend
      // only on the seed, the day and the line.
      SampleRandom random(SampleRandom::mix(dayRandom.next(), static_cast<std::uint64_t>(line)));
      const auto calls = planLineDay(name, line + 1, day, lineBytes[static_cast<std::size_t>(line)], random);
      writeLineDay(dayFolder, day, calls);
      writeDayDecoys(dayFolder, day, summary);
      for (const auto& call : calls) {
        ++summary.recordings;
        ++summary.callRecords;
        if (!call.notes.empty()) ++summary.notes;
      }
    }
    // Counts only the day's planned bytes; decoy files are not included.
    summary.bytes += dayBytes[d];
  }
  summary.dayBytes = dayBytes;
  return summary;
}

}  // namespace halvecor::tools

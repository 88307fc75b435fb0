// The sample archive: real ".au" headers, the bytes it promises per day, the entries no disc takes,
// and the same archive from the same seed.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>

#include "inventory/DayFolderWalk.h"
#include "sample/MuLaw.h"
#include "sample/SampleArchive.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"
#include "util/Formats.h"

namespace halvecor::test {
namespace {

using tools::SampleOptions;

// Header fields of ".au" are big-endian: bytes 00 00 1F 40 give 8000.
std::uint32_t bigEndian(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

// Binary mode keeps NUL and CR bytes as they are, which the header checks need.
std::string contents(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Checks one ".au" file as a reader of the format would; returns its data size.
void expectValidAu(const Path& path) {
  SCOPED_TRACE(pathText(path));
  const std::string bytes = contents(path);
  // The fixed header is six 32-bit fields, 24 bytes.
  ASSERT_GE(bytes.size(), 24u);
  const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
  EXPECT_EQ(bigEndian(h), 0x2e736e64u);
  const auto offset = bigEndian(h + 4);
  EXPECT_GE(offset, 24u);
  EXPECT_EQ(offset % 8, 0u);
  // At least one data byte must follow the header; it also keeps bytes[offset - 1] below in range.
  ASSERT_LT(offset, bytes.size());
  EXPECT_EQ(bigEndian(h + 8), bytes.size() - offset);  // data size
  EXPECT_EQ(bigEndian(h + 12), 1u);                    // 8-bit mu-law
  EXPECT_EQ(bigEndian(h + 16), 8000u);
  EXPECT_EQ(bigEndian(h + 20), 1u);
  // Bytes from 24 up to the offset hold the annotation.
  if (offset > 24) EXPECT_EQ(bytes[offset - 1], '\0');  // the annotation ends in a NUL
}

// 27 February to 2 March 2012 is five days: the 27th, 28th, 29th, 1st and 2nd.
SampleOptions smallArchive(const Path& root) {
  SampleOptions o;
  o.root = root;
  o.seed = 7;
  o.lines = 3;
  o.from = makeDay(2012, 2, 27);
  o.to = makeDay(2012, 3, 2);  // across a leap day and a month end
  // The odd 12345 makes each day's total a size that no whole number of megabytes reaches.
  o.bytesPerDay = 3 * kMegabyte + 12345;
  return o;
}

// Bytes and files a disc would take, per day folder name, summed over the lines.
std::map<std::string, ByteCount> qualifyingBytesPerDay(const Path& root) {
  std::map<std::string, ByteCount> perDay;
  for (const auto& line : std::filesystem::directory_iterator(root)) {
    const auto lineName = pathText(line.path().filename());
    // Skips plain files and dot entries such as ".cache" at the root.
    if (!line.is_directory() || lineName.front() == '.') continue;
    for (const auto& day : std::filesystem::directory_iterator(line.path())) {
      const auto dayName = pathText(day.path().filename());
      // Only eight-character folders count as days, so "2012-02-27" is left out.
      if (!day.is_directory() || dayName.size() != 8) continue;
      for (const auto& file : std::filesystem::directory_iterator(day.path()))
        if (qualifiesForImage(pathText(file.path().filename()), ".au"))
          perDay[dayName] += static_cast<ByteCount>(file.file_size());
    }
  }
  return perDay;
}

TEST(SampleArchive, EveryRecordingHasAValidHeaderAndEveryDayHoldsTheBytesPromised) {
  TempDir dir;
  const auto options = smallArchive(dir / "archive");
  const auto summary = tools::generateSampleArchive(options);

  EXPECT_EQ(summary.days, 5);
  EXPECT_EQ(summary.bytes, 5 * options.bytesPerDay);
  const auto perDay = qualifyingBytesPerDay(options.root);
  ASSERT_EQ(perDay.size(), 5u);
  for (const auto& [day, bytes] : perDay) EXPECT_EQ(bytes, options.bytesPerDay) << day;
  // The leap day must get a folder of its own.
  EXPECT_TRUE(perDay.count("20120229"));

  FileCount recordings = 0, records = 0, notes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(options.root)) {
    const auto name = pathText(entry.path().filename());
    if (entry.path().extension() == ".au") {
      expectValidAu(entry.path());
      // Every ".au" is header-checked, but only those outside ".cache" and outside folders with a
      // '-' in their name, such as "2012-02-27", count as recordings.
      if (pathText(entry.path()).find(".cache") == std::string::npos &&
          pathText(entry.path().parent_path().filename()).find('-') == std::string::npos)
        ++recordings;
    } else if (entry.path().extension() == ".xml") {
      ++records;
      const auto text = contents(entry.path());
      // rfind with position 0 matches only at the start, so this checks a prefix.
      EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<call id=\"", 0), 0u) << name;
      EXPECT_TRUE(text.ends_with("</call>\n")) << name;
      for (const char* field : {"<line>", "<start>", "<duration>", "<direction>"})
        EXPECT_NE(text.find(field), std::string::npos) << name << " lacks " << field;
    } else if (name.starts_with("CallNotes")) {
      ++notes;
    }
  }
  EXPECT_EQ(recordings, summary.recordings);
  EXPECT_EQ(records, summary.callRecords);
  EXPECT_EQ(notes, summary.notes);
  // At least 30 recordings: two for each of 3 lines on each of 5 days.
  EXPECT_GE(summary.recordings, 2 * 3 * 5);  // several calls per line and day
  EXPECT_GT(summary.notes, 0);
  // Notes go with some calls but not all of them.
  EXPECT_LT(summary.notes, summary.recordings);
}

TEST(SampleArchive, HoldsDotHiddenAndNonDayEntriesBesideTheDays) {
  TempDir dir;
  const auto options = smallArchive(dir / "archive");
  const auto summary = tools::generateSampleArchive(options);
  EXPECT_TRUE(std::filesystem::is_directory(options.root / ".cache"));
  EXPECT_TRUE(std::filesystem::is_regular_file(options.root / ".DS_Store"));
  EXPECT_TRUE(std::filesystem::is_directory(options.root / "Line01" / "2012-02-27"));
  EXPECT_TRUE(std::filesystem::is_regular_file(options.root / "Line03" / "20120302" / ".DS_Store"));
  EXPECT_TRUE(std::filesystem::is_regular_file(options.root / "Line03" / "20120302" / "index.dat"));
  EXPECT_GT(summary.otherFiles, 0);
}

TEST(SampleArchive, TotalIsSpreadOverTheDaysToTheByte) {
  TempDir dir;
  auto options = smallArchive(dir / "archive");
  // (10 MiB + 3) / 5 is 2 MiB with remainder 3, so each day holds 2 MiB or 2 MiB + 1 and three
  // days take the extra byte.
  options.totalBytes = 10 * kMegabyte + 3;  // 5 days: three take one byte more
  const auto summary = tools::generateSampleArchive(options);
  EXPECT_EQ(summary.bytes, *options.totalBytes);
  ByteCount sum = 0;
  for (const auto& [day, bytes] : qualifyingBytesPerDay(options.root)) {
    EXPECT_GE(bytes, *options.totalBytes / 5) << day;
    EXPECT_LE(bytes, *options.totalBytes / 5 + 1) << day;
    sum += bytes;
  }
  EXPECT_EQ(sum, *options.totalBytes);
}

// Every file's name, size, contents and time.
std::map<std::string, std::string> fingerprint(const Path& root) {
  // Keys are paths relative to the root, so archives built under different roots compare equal;
  // directories are left out, their times too.
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const auto time = std::filesystem::last_write_time(entry.path()).time_since_epoch().count();
    out[pathText(entry.path().lexically_relative(root))] =
        std::to_string(time) + "|" + contents(entry.path());
  }
  return out;
}

TEST(SampleArchive, SameSeedSameArchiveOtherSeedAnother) {
  TempDir dir;
  auto options = smallArchive(dir / "a");
  // 200 KiB per day, the same for all three archives, so only the root and then the seed differ.
  options.bytesPerDay = 200 * 1024;
  tools::generateSampleArchive(options);
  options.root = dir / "b";
  tools::generateSampleArchive(options);
  options.root = dir / "c";
  options.seed = 8;
  tools::generateSampleArchive(options);

  const auto a = fingerprint(dir / "a");
  EXPECT_TRUE(a == fingerprint(dir / "b"));
  // Seed 8 must change at least one file's name, contents or time.
  EXPECT_FALSE(a == fingerprint(dir / "c"));
  // Recordings carry the time of their call, not the time they were made.
  const auto stamp = std::filesystem::last_write_time(dir / "a" / "Line01" / "20120301" / "0001.au");
  // The file time is turned into system time and floored to the day before being compared with the
  // call's date.
  const auto day = std::chrono::floor<std::chrono::days>(std::chrono::file_clock::to_sys(stamp));
  EXPECT_EQ(day, makeDay(2012, 3, 1));
}

TEST(SampleArchive, RefusesADayTooSmallForItsLines) {
  SampleOptions o;
  o.root = "unused";
  o.lines = 4;
  o.from = o.to = makeDay(2012, 3, 1);
  // One byte under the minimum for 4 lines is refused and the minimum itself is accepted.
  o.bytesPerDay = tools::minimumBytesPerDay(4) - 1;
  EXPECT_THROW(tools::sampleDayBytes(o), std::invalid_argument);
  o.bytesPerDay += 1;
  EXPECT_NO_THROW(tools::sampleDayBytes(o));
}

TEST(MuLaw, EncodesTheG711Landmarks) {
  struct Case {
    std::int16_t linear;
    std::uint8_t coded;
  };
  // Codes are bit-inverted, so silence (0) gives 0xFF; values of the same size and opposite sign
  // differ only in the top bit, as 1000 gives 0xCE and -1000 gives 0x4E.
  for (const Case& c : std::array<Case, 6>{
           {{0, 0xFF}, {-1, 0x7F}, {32767, 0x80}, {-32768, 0x00}, {1000, 0xCE}, {-1000, 0x4E}}})
    EXPECT_EQ(tools::muLawFromLinear(c.linear), c.coded) << c.linear;
}

}  // namespace
}  // namespace halvecor::test

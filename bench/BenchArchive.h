// What the manifest and verify benchmarks add to the copy benchmarks' helpers: one disc's worth of
// an archive (about 1 GB, a mix of recording sizes and one file of several hundred MB), a quiet model
// to copy it, and a shell command that must succeed.
#pragma once

#include <cstdlib>

#include "CopyBench.h"

namespace halvecor::bench {

inline constexpr int kRuns = 5;
inline constexpr ByteCount kLargeFile = ByteCount{400} << 20;
inline constexpr int kLines = 4;
inline constexpr int kDays = 5;
inline constexpr int kRecordingsPerDay = 10;

inline Archive makeArchive(const fs::path& source, std::string& largePath) {
  std::mt19937_64 random(20120315);
  std::vector<char> buffer(std::size_t{1} << 20);
  std::uniform_int_distribution<ByteCount> recording(ByteCount{64} << 10, ByteCount{5} << 20);
  Archive archive;
  for (int line = 1; line <= kLines; ++line) {
    for (int day = 1; day <= kDays; ++day) {
      char lineName[16], dayName[16];
      std::snprintf(lineName, sizeof lineName, "Line%02d", line);
      std::snprintf(dayName, sizeof dayName, "201203%02d", day);
      const fs::path folder = source / lineName / dayName;
      fs::create_directories(folder);
      for (int r = 0; r < kRecordingsPerDay; ++r) {
        const ByteCount size = recording(random);
        writeFile(folder / ("call" + std::to_string(r) + ".au"), size, random, buffer);
        writeFile(folder / ("call" + std::to_string(r) + ".xml"), 2048, random, buffer);
        archive.bytes += size + 2048;
        archive.files += 2;
      }
      if (line == 1 && day == 1) {
        const fs::path large = folder / "long call.au";
        writeFile(large, kLargeFile, random, buffer);
        archive.bytes += kLargeFile;
        archive.files += 1;
        largePath = "Copying " + pathText(large);
      }
    }
  }
  return archive;
}

// A shell command that must succeed.
inline void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The model on a null store and a fixed day, copying into target.
struct QuietModel {
  PumpWatchView view;
  NullStore store;
  FixedClock today{std::chrono::sys_days{std::chrono::year{2012} / 4 / 20}};
  MainModel model{Services{store, today, LocaleFormat::fallback(), view,
                           [](std::string_view) { return false; }, [](bool) {},
                           [](const Path&) {
                             return DiskFigures{ByteCount{1} << 40, ByteCount{1} << 40};
                           }}};

  QuietModel(const fs::path& source, const fs::path& target) {
    model.params.SourcePath = source;
    model.params.TargetPath = target;
    model.params.GbPerImage = 4.3;
  }

  // The disc of 1 to 5 March 2012; returns the seconds it took.
  double copyImage() {
    model.params.MonthCalendar = std::chrono::sys_days{std::chrono::year{2012} / 3 / 1};
    model.FindLines();
    model.FindDays();
    const auto start = Stopwatch::now();
    model.CopyImage();
    return secondsSince(start);
  }
};

inline const fs::path kImage = "20120301 to 20120305";

}  // namespace halvecor::bench

// What the manifest and verify benchmarks share: one disc's worth of an archive (about 1 GB, a mix
// of recording sizes and one file of several hundred MB), a quiet model to copy it, and the helpers
// to time a command against it.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "model/MainModel.h"
#include "util/Clock.h"
#include "util/Formats.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;
using namespace halvecor;
using Stopwatch = std::chrono::steady_clock;

inline constexpr int kRuns = 5;
inline constexpr ByteCount kLargeFile = ByteCount{400} << 20;
inline constexpr int kLines = 4;
inline constexpr int kDays = 5;
inline constexpr int kRecordingsPerDay = 10;

// A view that does nothing but watch its pumps while the large file is copied.
class NullView final : public QuietRunView {
 public:
  std::string largeFile;  // "Copying <path>" of the large file
  double longestGapMs = 0;

  void setStatusBar(std::string_view text) override {
    inLarge_ = text == largeFile;
    last_ = Stopwatch::now();
  }
  bool askWarningYesNo(std::string_view) override { return true; }
  void showError(std::string_view text) override { throw std::runtime_error(std::string(text)); }
  void showMessage(std::string_view text) override { throw std::runtime_error(std::string(text)); }
  void pump() override {
    const auto now = Stopwatch::now();
    if (inLarge_)
      longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  bool inLarge_ = false;
  Stopwatch::time_point last_ = Stopwatch::now();
};

class NullKey final : public SettingsKey {
 public:
  std::string readString(std::string_view) override { return {}; }
  std::uint32_t readInteger(std::string_view) override { return 0; }
  void writeString(std::string_view, std::string_view) override {}
  void writeInteger(std::string_view, std::uint32_t) override {}
  void commit() override {}
};

class NullStore final : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openKey() override { return std::make_unique<NullKey>(); }
};

// The benchmark's folder, removed with everything in it however the program ends.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (fs::temp_directory_path() / "halvecor-bench-copy-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline void writeFile(const fs::path& file, ByteCount size, std::mt19937_64& random,
                      std::vector<char>& buffer) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) throw std::runtime_error("cannot write " + file.string());
  for (ByteCount done = 0; done < size;) {
    const auto n =
        static_cast<std::size_t>(std::min<ByteCount>(size - done, static_cast<ByteCount>(buffer.size())));
    for (std::size_t i = 0; i < n; i += 8) buffer[i] = static_cast<char>(random());
    if (::write(fd, buffer.data(), n) != static_cast<ssize_t>(n)) throw std::runtime_error("short write");
    done += static_cast<ByteCount>(n);
  }
  ::close(fd);
}

struct Archive {
  ByteCount bytes = 0;
  int files = 0;
};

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

// Reads every file once, so both copies start from the page cache.
inline void warm(const fs::path& folder) {
  std::vector<char> buffer(std::size_t{1} << 20);
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

inline Archive measure(const fs::path& folder) {
  Archive a;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      a.bytes += static_cast<ByteCount>(e.file_size());
      ++a.files;
    }
  return a;
}

inline void run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

inline double secondsSince(Stopwatch::time_point start) {
  return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

// A shell command that must succeed.
inline void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

inline double peakMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The model on a null store and a fixed day, copying into target.
struct QuietModel {
  NullView view;
  NullStore store;
  FixedClock today{std::chrono::sys_days{std::chrono::year{2012} / 4 / 20}};
  MainModel model{Services{store, today, LocaleFormat::fallback(), view,
                           [](std::string_view) { return false; }, [](bool) {},
                           [](const Path&) {
                             return DiskFigures{ByteCount{1} << 40, ByteCount{1} << 40};
                           }}};

  QuietModel(const fs::path& source, const fs::path& target) {
    model.P.SourcePath = source;
    model.P.TargetPath = target;
    model.P.GbPerImage = 4.3;
  }

  // The disc of 1 to 5 March 2012; returns the seconds it took.
  double copyImage() {
    model.P.MonthCalendar = std::chrono::sys_days{std::chrono::year{2012} / 3 / 1};
    model.FindLines();
    model.FindDays();
    const auto start = Stopwatch::now();
    model.CopyImage();
    return secondsSince(start);
  }
};

inline const fs::path kImage = "20120301 to 20120305";

}  // namespace bench

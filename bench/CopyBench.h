// What the copy benchmarks share: a scratch folder, the archive's files, the real MainModel with a
// view that only watches its pumps, cp and du run as child processes, and the measurement in
// alternating pairs.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/MainModel.h"
#include "util/Clock.h"
#include "util/Formats.h"

extern char** environ;

namespace halvecor::bench {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

inline double secondsSince(Stopwatch::time_point start) {
  return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

// A view that does nothing but watch its pumps while files are copied (while the status bar says
// "Copying ...").
class PumpWatchView final : public QuietRunView {
 public:
  double longestGapMs = 0;

  void setStatusBar(std::string_view text) override {
    watching_ = text.starts_with("Copying");
    last_ = Stopwatch::now();
  }
  bool askWarningYesNo(std::string_view) override { return true; }
  void showError(std::string_view text) override { throw std::runtime_error(std::string(text)); }
  void showMessage(std::string_view text) override { throw std::runtime_error(std::string(text)); }
  void pump() override {
    const auto now = Stopwatch::now();
    if (watching_)
      longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
  }

 private:
  bool watching_ = false;
  Stopwatch::time_point last_ = Stopwatch::now();
};

class NullKey final : public SettingsKey {
 public:
  std::string readString(std::string_view) override { return {}; }
  std::uint32_t readInteger(std::string_view) override { return 0; }
  bool holds(std::string_view) override { return false; }
  void writeString(std::string_view, std::string_view) override {}
  void writeInteger(std::string_view, std::uint32_t) override {}
  void commit() override {}
};

class NullStore final : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openKey() override { return std::make_unique<NullKey>(); }
};

// The real model over source and target, on 20 April 2012, with discs of 4.3 GB and a target disk
// that never runs out.
class ModelRig {
 public:
  ModelRig(const fs::path& source, const fs::path& target)
      : today_(std::chrono::sys_days{std::chrono::year{2012} / 4 / 20}),
        model_(Services{store_, today_, LocaleFormat::fallback(), view_,
                        [](std::string_view) { return false; }, [](bool) {},
                        [](const Path&) {
                          return DiskFigures{ByteCount{1} << 40, ByteCount{1} << 40};
                        }}) {
    model_.params.SourcePath = source;
    model_.params.TargetPath = target;
    model_.params.GbPerImage = 4.3;
  }

  PumpWatchView& view() { return view_; }
  MainModel& model() { return model_; }

  // The planning pass of one image starting on 1 March 2012.
  void plan() {
    model_.params.MonthCalendar = std::chrono::sys_days{std::chrono::year{2012} / 3 / 1};
    model_.FindLines();
    model_.FindDays();
  }

 private:
  NullStore store_;
  FixedClock today_;
  PumpWatchView view_;
  MainModel model_;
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
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Writes size bytes that do not compress or repeat.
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

// Runs a program to its end, in folder when one is given, its output dropped; throws when it fails.
inline void run(const std::vector<std::string>& args, const fs::path& folder = {}) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  if (!folder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int started = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (started != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The fastest of ours against the fastest of theirs. A machine's own stalls only ever add time: on a
// virtual machine whose host takes back the memory the guest freed, a round that writes may stall in
// the kernel for a second while the host gives pages back, and that hits some rounds of one way and
// not of another. The fastest rounds are then what each way costs itself.
inline double fastestRatio(const std::vector<double>& ours, const std::vector<double>& theirs) {
  return *std::min_element(ours.begin(), ours.end()) / *std::min_element(theirs.begin(), theirs.end());
}

inline void clean(const fs::path& folder) {
  fs::remove_all(folder);
  ::sync();  // the next run does not pay for this one's write-back
}

// Times of ours and theirs, measured in pairs whose order alternates, so a machine that slows down
// or speeds up during the run weighs on both sides alike.
struct Pairs {
  std::vector<double> ours, theirs;

  void measure(int runs, const std::function<double()>& timeOurs, const std::function<double()>& timeTheirs) {
    for (int i = 0; i < runs; ++i) {
      if (i % 2 == 0) {
        ours.push_back(timeOurs());
        theirs.push_back(timeTheirs());
      } else {
        theirs.push_back(timeTheirs());
        ours.push_back(timeOurs());
      }
    }
  }

  // Every pair's times, for a look at the spread.
  void print(const char* what) const {
    std::printf("%s, ours/cp in s:", what);
    for (std::size_t i = 0; i < ours.size(); ++i) std::printf(" %.2f/%.2f", ours[i], theirs[i]);
    std::printf("\n");
  }

  // The median of the pairs' ratios: each pair shares the load of the moment.
  double ratio() const {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / theirs[i]);
    return median(ratios);
  }

  double fastestRatio() const { return bench::fastestRatio(ours, theirs); }
};

// Several ways of doing the same work, timed in rounds whose order turns around every other round, so
// a machine that slows down or speeds up during the run weighs on all of them alike.
class Rounds {
 public:
  // Returns the way's index.
  std::size_t add(std::string name, std::function<double()> timer) {
    names_.push_back(std::move(name));
    timers_.push_back(std::move(timer));
    times_.emplace_back();
    return names_.size() - 1;
  }

  void measure(int rounds) {
    for (int r = 0; r < rounds; ++r)
      for (std::size_t k = 0; k < timers_.size(); ++k) {
        const std::size_t i = r % 2 ? timers_.size() - 1 - k : k;
        times_[i].push_back(timers_[i]());
      }
  }

  double medianOf(std::size_t i) const { return median(times_[i]); }

  // The median of the rounds' ratios a/b: each round shares the load of its moment.
  double ratio(std::size_t a, std::size_t b) const {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < times_[a].size(); ++r) ratios.push_back(times_[a][r] / times_[b][r]);
    return median(ratios);
  }

  double fastestRatio(std::size_t a, std::size_t b) const {
    return bench::fastestRatio(times_[a], times_[b]);
  }

  // Every round's times and each way's median, for a look at the spread.
  void print() const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      std::printf("%s: median %.3f s (", names_[i].c_str(), medianOf(i));
      for (std::size_t r = 0; r < times_[i].size(); ++r) std::printf(r ? " %.3f" : "%.3f", times_[i][r]);
      std::printf(")\n");
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::function<double()>> timers_;
  std::vector<std::vector<double>> times_;
};

// Which copies a benchmark times: --checksums on, --checksums off, or both when not told.
struct ChecksumChoice {
  bool on = true, off = true;
};

// Takes --checksums on|off out of argv.
inline ChecksumChoice takeChecksumChoice(int& argc, char** argv) {
  ChecksumChoice choice;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--checksums" && i + 1 < argc) {
      const std::string value = argv[++i];
      if (value != "on" && value != "off") throw std::runtime_error("--checksums takes on or off");
      choice.on = value == "on";
      choice.off = value == "off";
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return choice;
}

// openssl dgst -sha256 of every regular file under folder, named relative to it, in as few processes
// as the command line's length allows: the speed of the hash itself over the same files.
inline double hashWithOpenssl(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(e.path().lexically_relative(folder).string());
  std::sort(names.begin(), names.end());
  constexpr std::size_t kPerProcess = 20000;
  const auto start = Stopwatch::now();
  for (std::size_t first = 0; first < names.size(); first += kPerProcess) {
    std::vector<std::string> args = {"openssl", "dgst", "-sha256"};
    const std::size_t last = std::min(names.size(), first + kPerProcess);
    args.insert(args.end(), names.begin() + static_cast<std::ptrdiff_t>(first),
                names.begin() + static_cast<std::ptrdiff_t>(last));
    run(args, folder);
  }
  return secondsSince(start);
}

// Prints a benchmark's figures, the ratios last: against cp for each copy timed, and with checksums on
// against the hash's own speed and against the same copy without them.
struct CopyWays {
  std::size_t cp = 0, openssl = 0;
  std::optional<std::size_t> off, on;

  // Each ratio as the median of the rounds' and as the fastest rounds' (fastestRatio).
  void printRatios(const Rounds& rounds) const {
    const auto print = [&](const char* what, std::size_t a, std::size_t b) {
      std::printf("ratio %s: %.2f (fastest rounds %.2f)\n", what, rounds.ratio(a, b),
                  rounds.fastestRatio(a, b));
    };
    if (off) print("ours/cp, checksums off", *off, cp);
    if (on) {
      print("ours/cp, checksums on", *on, cp);
      print("ours/openssl dgst -sha256, checksums on", *on, openssl);
      if (off) print("checksums on/off", *on, *off);
    }
  }
};

inline double peakRssMegabytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace halvecor::bench

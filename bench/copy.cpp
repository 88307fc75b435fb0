// The image copy against cp: one disc's worth of an archive (about 1 GB, a mix of recording sizes
// and one file of several hundred MB) copied by the real MainModel and by `cp -r` of the same day
// folders, alternating, with a warm page cache. Prints the medians, the longest gap between two pumps
// of the window during the large file, the peak memory, and last the ratio ours/cp.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/MainModel.h"
#include "util/Clock.h"
#include "util/Formats.h"

namespace fs = std::filesystem;
using namespace halvecor;
using Stopwatch = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr int kRuns = 5;
constexpr ByteCount kLargeFile = ByteCount{400} << 20;
constexpr int kLines = 4;
constexpr int kDays = 5;
constexpr int kRecordingsPerDay = 10;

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

void writeFile(const fs::path& file, ByteCount size, std::mt19937_64& random, std::vector<char>& buffer) {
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

Archive makeArchive(const fs::path& source, std::string& largePath) {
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
void warm(const fs::path& folder) {
  std::vector<char> buffer(std::size_t{1} << 20);
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

Archive measure(const fs::path& folder) {
  Archive a;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) {
      a.bytes += static_cast<ByteCount>(e.file_size());
      ++a.files;
    }
  return a;
}

void run(const std::vector<std::string>& args) {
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

// cp -r of the image's day folders, one cp per line, into the same layout as the image.
double copyWithCp(const fs::path& source, const fs::path& image) {
  const auto start = Stopwatch::now();
  for (int line = 1; line <= kLines; ++line) {
    char lineName[16];
    std::snprintf(lineName, sizeof lineName, "Line%02d", line);
    fs::create_directories(image / lineName);
    std::vector<std::string> args = {"cp", "-r", "--preserve=timestamps"};
    for (int day = 1; day <= kDays; ++day) {
      char dayName[16];
      std::snprintf(dayName, sizeof dayName, "201203%02d", day);
      args.push_back((source / lineName / dayName).string());
    }
    args.push_back((image / lineName).string() + "/");
    run(args);
  }
  return std::chrono::duration<double>(Stopwatch::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void clean(const fs::path& folder) {
  fs::remove_all(folder);
  ::sync();  // the next run does not pay for this one's write-back
}

}  // namespace

int main() try {
  ScratchDir scratch;
  const fs::path source = scratch.path() / "archive", target = scratch.path() / "discs";
  std::string largeStatus;
  const Archive archive = makeArchive(source, largeStatus);
  ::sync();
  warm(source);

  NullView view;
  view.largeFile = largeStatus;
  NullStore store;
  FixedClock today(std::chrono::sys_days{std::chrono::year{2012} / 4 / 20});
  MainModel model(Services{store, today, LocaleFormat::fallback(), view,
                           [](std::string_view) { return false; }, [](bool) {},
                           [](const Path&) {
                             return DiskFigures{ByteCount{1} << 40, ByteCount{1} << 40};
                           }});
  model.P.SourcePath = source;
  model.P.TargetPath = target;
  model.P.GbPerImage = 4.3;
  model.P.MakeChecksumFiles = false;  // the plain copy; bench/run manifest times the copy with its manifest

  const fs::path image = target / "20120301 to 20120305";
  std::vector<double> ours, theirs;
  for (int i = 0; i < kRuns; ++i) {
    model.P.MonthCalendar = std::chrono::sys_days{std::chrono::year{2012} / 3 / 1};
    model.FindLines();
    model.FindDays();
    const auto start = Stopwatch::now();
    model.CopyImage();
    ours.push_back(std::chrono::duration<double>(Stopwatch::now() - start).count());
    const Archive copied = measure(target);
    if (copied.bytes != archive.bytes || copied.files != archive.files)
      throw std::runtime_error("the image is not the archive");
    clean(target);

    theirs.push_back(copyWithCp(source, image));
    if (measure(target).bytes != archive.bytes) throw std::runtime_error("cp did not copy the archive");
    clean(target);
  }

  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("archive: %.2f GB in %d files (one of %lld MB), %d runs each, page cache warm\n",
              static_cast<double>(archive.bytes) / 1e9, archive.files,
              static_cast<long long>(kLargeFile >> 20), kRuns);
  std::printf("ours (MainModel::CopyImage): median %.3f s\n", median(ours));
  std::printf("cp -r --preserve=timestamps: median %.3f s\n", median(theirs));
  std::printf("longest gap between pumps during the large file: %.1f ms\n", view.longestGapMs);
  std::printf("peak RSS: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("ratio ours/cp: %.2f\n", median(ours) / median(theirs));
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "bench copy: %s\n", e.what());
  return 1;
}

// Planning one disc against `du -sb` over the same day folders, and planning the same disc in an
// archive four times as long. Usage: halvecor_bench_plan [days] [repetitions]
//
// The archive (32 lines, one folder per day, recordings of realistic sizes) is made of sparse files,
// so it takes almost no room on disk; it lives in a temporary folder that is removed at the end.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/MainModel.h"
#include "util/DirectoryLister.h"
#include "util/Formats.h"

extern char** environ;

namespace {

using namespace halvecor;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 32;
constexpr double kDiscGb = 4.3;

class NullView final : public QuietRunView {
 public:
  void setSizeSummary(std::string_view text) override { summary = text; }
  void setDateRange(std::string_view text) override { range = text; }
  bool askWarningYesNo(std::string_view) override { return true; }

  std::string summary, range;
};

class NullStore final : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openKey() override { return nullptr; }
};

// A temporary folder removed with everything in it, whatever way the program leaves.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "halvecor-bench-plan-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = templ;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const Path& path() const { return path_; }

 private:
  Path path_;
};

void sparseFile(const Path& path, ByteCount size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    throw std::runtime_error("cannot write " + path.string());
  }
  ::close(fd);
}

// One line's day: a day's calls on that line (some lines are quiet), each a recording with its call
// record, the day's notes, and a file the filter leaves out. About 140 MB a day over all lines.
void makeLineDay(const Path& folder, std::mt19937& random) {
  std::filesystem::create_directories(folder);
  const int calls = std::uniform_int_distribution<int>(0, 8)(random);
  for (int i = 0; i < calls; ++i) {
    const std::string call = "call" + std::to_string(i);
    sparseFile(folder / (call + ".au"),
               std::uniform_int_distribution<ByteCount>(64 << 10, 2 << 20)(random) * 2);
    sparseFile(folder / (call + ".xml"), std::uniform_int_distribution<ByteCount>(600, 3000)(random));
  }
  sparseFile(folder / "CallNotes.dat", 512);
  sparseFile(folder / "index.dat", 4096);
}

void makeDays(const Path& source, Day first, int count, unsigned seed) {
  std::mt19937 random(seed);
  for (int d = 0; d < count; ++d) {
    const std::string name = format::dayName(first + std::chrono::days{d});
    for (int line = 0; line < kLines; ++line) {
      char lineName[16];
      std::snprintf(lineName, sizeof lineName, "Line%02d", line + 1);
      makeLineDay(source / lineName / name, random);
    }
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Planner {
  NullStore store;
  FixedClock clock;
  NullView view;
  MainModel model;

  Planner(const Path& source, Day start, Day today)
      : clock(today),
        model(Services{store, clock, LocaleFormat::fallback(), view, [](std::string_view) { return false; },
                       [](bool) {}, [](const Path&) { return DiskFigures{}; }}) {
    model.params.SourcePath = source;
    model.params.MonthCalendar = start;
    model.params.GbPerImage = kDiscGb;
    model.params.BreakAtEndOfMonth = false;
  }

  // Seconds for one plan: the lines, then the days.
  double plan() {
    const auto t0 = Clock::now();
    model.FindLines();
    model.FindDays();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }

  // The day folders the plan reads: every planned day in every line that has it.
  std::vector<std::string> plannedFolders() const {
    std::vector<std::string> out;
    for (const auto& line : model.Lines.records()) {
      for (const auto& day : model.Days.records()) {
        const Path folder = model.params.SourcePath / line / day.DayName;
        if (isVisibleFolder(folder)) out.push_back(folder.string());
      }
    }
    return out;
  }
};

// Seconds for `du -sb` over the folders, from its start to its end.
double timeDu(const std::vector<std::string>& folders) {
  std::vector<char*> argv;
  std::string du = "du", sb = "-sb";
  argv.push_back(du.data());
  argv.push_back(sb.data());
  std::vector<std::string> copies = folders;
  for (auto& f : copies) argv.push_back(f.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = Clock::now();
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "du", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start du");
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("du failed");
  return seconds;
}

double medianPlan(Planner& planner, int repetitions) {
  planner.plan();  // warm: the same caches as du finds
  std::vector<double> times;
  for (int i = 0; i < repetitions; ++i) times.push_back(planner.plan());
  return median(times);
}

int run(int days, int repetitions) {
  ScratchFolder scratch;
  const Path source = scratch.path() / "archive";
  const Day start = std::chrono::sys_days{std::chrono::year{2011} / 1 / 1};
  const Day today = start + std::chrono::days{4 * days + 1};

  std::printf("archive: %d lines, %d days, sparse files under a temporary folder\n", kLines, days);
  makeDays(source, start, days, 1);

  Planner planner(source, start, today);
  const double plan = medianPlan(planner, repetitions);
  const auto folders = planner.plannedFolders();
  const auto& firstPlan = planner.model.Days.records();
  std::printf("plan: %zu days (%s to %s), %zu day folders; %s\n", firstPlan.size(),
              firstPlan.empty() ? "-" : firstPlan.front().DayName.c_str(),
              firstPlan.empty() ? "-" : firstPlan.back().DayName.c_str(), folders.size(),
              planner.view.summary.c_str());

  timeDu(folders);  // warm
  std::vector<double> duTimes;
  for (int i = 0; i < repetitions; ++i) duTimes.push_back(timeDu(folders));
  const double du = median(duTimes);
  std::printf("(a) plan one disc:          %9.3f ms (median of %d)\n", plan * 1e3, repetitions);
  std::printf("    du -sb, planned folders: %9.3f ms (median of %d)\n", du * 1e3, repetitions);
  std::printf("    plan / du: %.2f\n", plan / du);

  // Three times as many days again after the first ones; the plan is the same disc.
  const std::string summaryBefore = planner.view.summary;
  makeDays(source, start + std::chrono::days{days}, 3 * days, 2);
  const double planLong = medianPlan(planner, repetitions);
  if (planner.view.summary != summaryBefore) throw std::runtime_error("the plan changed with other days");
  std::printf("(b) plan in %d days: %.3f ms, in %d days: %.3f ms; %dN / N: %.2f\n", days, plan * 1e3,
              4 * days, planLong * 1e3, 4, planLong / plan);

  std::printf("ratio %.2f\n", plan / du);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const int days = argc > 1 ? std::max(60, std::atoi(argv[1])) : 300;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;
    return run(days, repetitions);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "halvecor_bench_plan: %s\n", e.what());
    return 1;
  }
}

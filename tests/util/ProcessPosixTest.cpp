// The recorder check and the priority on POSIX: real child processes and nice values.
#include "util/Process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace halvecor {
namespace {

namespace fs = std::filesystem;

// The sleep program found along PATH.
Path sleepProgram() {
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "";
  for (std::size_t start = 0; start <= dirs.size();) {
    const auto end = std::min(dirs.find(':', start), dirs.size());
    const Path candidate = Path(dirs.substr(start, end - start)) / "sleep";
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// A child process that sleeps, killed and reaped by its own id at the end.
class Child {
 public:
  Child(const Path& program, const std::string& argv0) {
    std::string arg0 = argv0, arg1 = "300";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool running() const { return pid_ > 0; }

  // posix_spawn returns once the child has left the parent's memory, which can be before the
  // kernel has set up the program's command line: wait until the process list shows the program.
  bool waitForExec(const Path& program) const {
    std::error_code ec;
    const Path proc = Path("/proc") / std::to_string(pid_);
    for (int i = 0; i < 500; ++i) {
      std::ifstream cmdline(proc / "cmdline", std::ios::binary);
      const bool hasCommandLine = cmdline && cmdline.peek() != std::ifstream::traits_type::eof();
      if (hasCommandLine && fs::equivalent(fs::read_symlink(proc / "exe", ec), program, ec)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
};

TEST(ProcessTest, FindsTheRecorderByAnyOfItsNames) {
  const Path sleep = sleepProgram();
  ASSERT_FALSE(sleep.empty());
  test::TempDir dir;
  struct Case {
    const char* what;
    const char* file;  // the program's file name here
    std::string argv0;
    const char* asked;
    bool running;
  };
  const std::vector<Case> cases = {
      {"executable and command name", "PELLINOR.EXE", "", "Pellinor.exe", true},
      {"a longer name is another program", "PELLINOR.EXE", "", "Pellinor.ex", false},
      {"a shorter name is another program", "PELLINOR.EXE", "", "Pellinor.exe2", false},
      {"Windows path in the command line", "wine-loader",
       "C:\\Program Files\\Kestrum\\Recorder\\pellinor.EXE", "Pellinor.exe", true},
      {"Unix path in the command line", "wine-loader", "/opt/recorder/Pellinor.exe", "PELLINOR.exe", true},
      {"only the file-name part counts", "wine-loader", "Pellinor.exe\\other", "Pellinor.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Path program = dir / c.file;
    fs::copy_file(sleep, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all);
    const Child child(program, c.argv0.empty() ? pathText(program) : c.argv0);
    ASSERT_TRUE(child.running());
    ASSERT_TRUE(child.waitForExec(program));
    EXPECT_EQ(IsProcessRunning(c.asked), c.running);
  }
  EXPECT_FALSE(IsProcessRunning("NoSuchProgramRunsHere-7f3a.exe"));
  EXPECT_FALSE(IsProcessRunning(""));
}

int niceOfThread(pid_t tid) {
  errno = 0;
  return getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
}

// Runs in a child process, so the test process keeps its priority: below-normal reaches every thread,
// including one started before the change.
TEST(ProcessTest, BelowNormalPriorityReachesEveryThread) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::atomic<pid_t> workerTid{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
      workerTid = static_cast<pid_t>(syscall(SYS_gettid));
      while (!stop) std::this_thread::yield();
    });
    while (workerTid == 0) std::this_thread::yield();
    int code = 0;
    setBelowNormalPriority(true);
    if (niceOfThread(0) != 10) code |= 1;
    if (niceOfThread(workerTid) != 10) code |= 2;
    setBelowNormalPriority(false);
    // Raising the priority again takes privilege; without it the change is refused and ignored.
    const int normal = geteuid() == 0 ? 0 : 10;
    if (niceOfThread(0) != normal) code |= 4;
    if (niceOfThread(workerTid) != normal) code |= 8;
    stop = true;
    worker.join();
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: this thread, 2: the other thread, 4/8: the same back at normal";
}

}  // namespace
}  // namespace halvecor

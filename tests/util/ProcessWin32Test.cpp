// The recorder check against the real process list, and the priority class.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/OwnProgramWin32.h"
#include "support/TempDir.h"
#include "util/Process.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;

using test::ownProgram;

// A program run from its file until the end of the test: terminated, waited for and closed.
class Started {
 public:
  // The path is quoted as the command line so a folder with spaces stays one argument; commandLine
  // is a writable string because CreateProcessW may change it. On failure info_ is cleared, so
  // running() is false and end() does nothing.
  explicit Started(const Path& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &info_))
      info_ = {};
  }
  ~Started() { end(); }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  bool running() const { return info_.hProcess != nullptr; }
  // Waits up to ten seconds after terminating so the process is gone from the process list before
  // a caller checks it; clearing info_ makes the destructor's second call do nothing.
  void end() {
    if (!running()) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
    info_ = {};
  }

 private:
  PROCESS_INFORMATION info_{};
};

TEST(ProcessTest, FindsTheRecorderByItsExecutableNameInAnyLetterCase) {
  // A program that only waits (beside this test program), copied under the recorder's name.
  const Path idle = ownProgram().parent_path() / "halvecor_idle.exe";
  ASSERT_TRUE(fs::is_regular_file(idle)) << pathText(idle);
  test::TempDir dir;
  // The copy's name is all capitals, so each lower- or mixed-case question below matches only by
  // folding the case.
  const Path recorder = dir / "Recorder" / "PELLINOR.EXE";
  fs::create_directories(recorder.parent_path());
  fs::copy_file(idle, recorder);

  // A recorder already running would answer for the copy and make the last check, that none runs
  // after end(), fail.
  if (IsProcessRunning(kRecorderExe)) GTEST_SKIP() << "the recorder runs on this machine";
  Started process(recorder);
  ASSERT_TRUE(process.running());
  struct Case {
    const char* asked;
    bool running;
  };
  // Only the whole executable name matches: a name cut short by one letter, one letter longer,
  // without its extension, missing its first letter, or empty finds nothing.
  const std::vector<Case> cases = {
      {"Pellinor.exe", true},   {"pellinor.EXE", true}, {"PELLINOR.EXE", true}, {"Pellinor.ex", false},
      {"Pellinor.exe2", false}, {"Pellinor", false},    {"ellinor.exe", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsProcessRunning(c.asked), c.running) << c.asked;
  EXPECT_EQ(IsProcessRunning(pathText(recorder)), false) << "a path is not an executable name";

  // Ending the copy first shows that the answer follows the live process list.
  process.end();
  EXPECT_FALSE(IsProcessRunning(kRecorderExe));
}

// Puts the normal priority class back, whatever the test did.
class NormalPriorityAfterwards {
 public:
  NormalPriorityAfterwards() = default;
  // The destructor restores the class even when an ASSERT leaves the test early, so later tests
  // start at normal.
  ~NormalPriorityAfterwards() { SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS); }
  NormalPriorityAfterwards(const NormalPriorityAfterwards&) = delete;
  NormalPriorityAfterwards& operator=(const NormalPriorityAfterwards&) = delete;
};

TEST(ProcessTest, BelowNormalIsThePriorityClassOfTheProcess) {
  const NormalPriorityAfterwards restore;
  ASSERT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
  setBelowNormalPriority(true);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
  // A second call while already below normal keeps the class unchanged.
  setBelowNormalPriority(true);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(BELOW_NORMAL_PRIORITY_CLASS));
  setBelowNormalPriority(false);
  EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

}  // namespace
}  // namespace halvecor

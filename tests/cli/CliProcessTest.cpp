// The real halvecor-cli as a child process, with its settings in a temporary folder: Ctrl-C during a
// copy, the test-only drive figures, a usage error, and folders and settings files an ordinary user
// may not read or write.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "cli/ExitStatus.h"
#include "discs/DiscMark.h"
#include "discs/TargetLock.h"
#include "settings/RegFile.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "support/Immutable.h"
#include "support/Unprivileged.h"
#endif

namespace halvecor::test {
namespace {

#ifndef _WIN32

struct Launch {
  const char* program = HALVECOR_CLI_PATH;  // the test build
  // As an ordinary user, from a copy in the test's folder (exit status 126 when the user cannot be
  // taken, 127 when the copy cannot be run).
  bool unprivileged = false;
  std::function<void()> inChild;       // runs in the child before the program (it may _exit)
  std::string errName = "stderr.txt";  // the file that keeps its standard error
};

// The program, its standard output read line by line, its standard error kept in a file.
class CliProcess {
 public:
  CliProcess(const Path& home, std::vector<std::string> args, std::vector<std::string> environment,
             const Launch& launch = {})
      : err_(home / launch.errName) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    args.insert(args.begin(),
                launch.unprivileged ? pathText(copyForUnprivileged(launch.program, home)) : launch.program);
    environment.push_back("HOME=" + pathText(home));
    environment.push_back("XDG_CONFIG_HOME=" + pathText(home / "config"));
    environment.push_back("LC_ALL=C");
    pid_ = fork();
    if (pid_ == 0) {
      // Relative paths land in the test's own folder.
      if (chdir(home.c_str()) != 0) _exit(125);
      if (launch.inChild) launch.inChild();
      dup2(fds[1], STDOUT_FILENO);
      if (std::FILE* err = std::fopen(err_.c_str(), "w")) dup2(fileno(err), STDERR_FILENO);
      close(fds[0]);
      close(fds[1]);
      std::vector<char*> argv, envp;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      for (auto& e : environment) envp.push_back(e.data());
      envp.push_back(nullptr);
      if (launch.unprivileged && !dropPrivileges()) _exit(126);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
  }
  ~CliProcess() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;

  // The next line of its output, or nullopt at the end.
  std::optional<std::string> line() {
    std::string text;
    for (int c; (c = std::fgetc(out_)) != EOF;) {
      if (c == '\n') return text;
      text += static_cast<char>(c);
    }
    if (!text.empty()) return text;
    return std::nullopt;
  }
  std::string rest() {
    std::string text;
    while (const auto l = line()) text += *l + "\n";
    return text;
  }
  void interrupt(int signal = SIGINT) { kill(pid_, signal); }
  // The exit status; -1 when it did not exit by itself.
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string errors() const {
    std::ifstream in(err_);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  Path err_;
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
  bool waited_ = false;
};

// A file of size bytes that no two files share: a block of numbers from seed, repeated.
void writeFile(const Path& path, ByteCount size, std::uint32_t seed) {
  std::filesystem::create_directories(path.parent_path());
  std::vector<std::uint32_t> block(1 << 18);
  for (auto& word : block) word = seed = seed * 1664525u + 1013904223u;
  std::ofstream out(path, std::ios::binary);
  const auto blockBytes = static_cast<ByteCount>(block.size() * sizeof(std::uint32_t));
  for (ByteCount left = size; left > 0; left -= blockBytes)
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(std::min(left, blockBytes)));
}

bool sameContents(const Path& a, const Path& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  std::vector<char> bx(1 << 20), by(1 << 20);
  for (;;) {
    x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
    y.read(by.data(), static_cast<std::streamsize>(by.size()));
    if (x.gcount() != y.gcount() || !std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin()))
      return false;
    if (x.gcount() == 0) return true;
  }
}

// Ctrl-C, a scheduler's SIGTERM and a hang-up (a closed terminal) all cancel the run the same way.
class CliSignal : public ::testing::TestWithParam<int> {};

TEST_P(CliSignal, FinishesTheCurrentFileAndEndsAsCancelled) {
  TempDir dir;
  const Path archive = dir / "archive", discs = dir / "discs";
  // The first file of the first disc is most of it: the first progress line comes just before its
  // copy begins, and the interrupt arrives while it is being copied. More days and a second disc follow.
  writeFile(archive / "Line01" / "20120301" / "0001.au", 160 * kMegabyte, 1);
  for (unsigned d = 2; d <= 21; ++d)
    writeFile(archive / "Line01" / dayName(2012, 3, d) / "0001.au", 4 * kMegabyte, d);
  writeFile(archive / "Line01" / "20120402" / "0001.au", 4 * kMegabyte, 99);

  CliProcess cli(dir.path(),
                 {"make", "--today=2012-04-20", "--source", pathText(archive), "--target", pathText(discs),
                  "--first-day", "2012-03-01", "--capacity", "0.5", "--discs", "2"},
                 {});
  std::string seen;
  while (const auto line = cli.line()) {
    seen += *line + "\n";
    if (line->starts_with("Total Progress")) break;
  }
  ASSERT_NE(seen.find("Total Progress"), std::string::npos) << seen << cli.errors();
  cli.interrupt(GetParam());
  const std::string after = cli.rest();
  EXPECT_EQ(cli.wait(), tools::kExitCancelled) << seen << after << cli.errors();
  EXPECT_NE(after.find("Completing current file copy..."), std::string::npos) << after;
  EXPECT_NE(after.find("Cancelled"), std::string::npos) << after;
  EXPECT_EQ(after.find("Operaton Complete"), std::string::npos) << after;

  // Every file copied is whole, the file being copied included; the run went no further.
  const Path firstDisc = discs / "20120301 to 20120321";
  ASSERT_TRUE(sameContents(firstDisc / "Line01" / "20120301" / "0001.au",
                           archive / "Line01" / "20120301" / "0001.au"));
  // The disc is marked unfinished; beside the run's lock file and the mark, only whole recordings.
  EXPECT_TRUE(isBeingMade(firstDisc));
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(discs)) {
    const auto name = entry.path().filename();
    if (!entry.is_regular_file() || name == kTargetLockName || name == kBeingMadeName) continue;
    ++files;
    const auto day = entry.path().parent_path().filename();
    EXPECT_TRUE(sameContents(entry.path(), archive / "Line01" / day / "0001.au")) << pathText(entry.path());
  }
  EXPECT_LT(files, 21);
  EXPECT_FALSE(std::filesystem::exists(discs / "20120401 to 20120402"));
  // No disc was completed, so no first day was saved.
  std::ifstream settings(dir / "config" / "Kestrum" / "Halvecor.reg");
  const std::string stored{std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
  EXPECT_EQ(stored.find("First Day"), std::string::npos) << stored;
}

INSTANTIATE_TEST_SUITE_P(Signals, CliSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

std::vector<std::string> makeArgs(const Path& archive, const Path& discs) {
  return {"make",          "--today=2012-04-20", "--source",   pathText(archive), "--target",
          pathText(discs), "--first-day",        "2012-03-01", "--capacity",      "0.5"};
}

std::string storedSettings(const Path& home) {
  std::ifstream settings(home / "config" / "Kestrum" / "Halvecor.reg");
  return {std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
}

// Two runs on one target at once: the second is refused at once, naming the folder, and deletes
// nothing even when asked to delete first; the first is not disturbed. The first is held still
// (SIGSTOP) in the middle of a copy, so the second certainly comes while it works.
TEST(CliProcess, ASecondRunOnTheSameTargetIsRefusedAndTheFirstCompletes) {
  TempDir dir;
  const Path archive = dir / "archive", discs = dir / "discs";
  writeFile(archive / "Line01" / "20120301" / "0001.au", 64 * kMegabyte, 1);
  writeFile(archive / "Line01" / "20120302" / "0001.au", 4 * kMegabyte, 2);

  CliProcess first(dir.path(), makeArgs(archive, discs), {});
  std::string seen;
  while (const auto line = first.line()) {
    seen += *line + "\n";
    if (line->starts_with("Total Progress")) break;
  }
  ASSERT_NE(seen.find("Total Progress"), std::string::npos) << seen << first.errors();
  first.interrupt(SIGSTOP);

  auto args = makeArgs(archive, discs);
  args.push_back("--delete-first");
  CliProcess second(dir.path(), args, {}, {.errName = "stderr-second.txt"});
  const std::string secondOut = second.rest();
  EXPECT_EQ(second.wait(), tools::kExitNoSpace) << secondOut << second.errors();
  EXPECT_NE(second.errors().find("\"" + pathText(discs) + "\": another run is making discs there"),
            std::string::npos)
      << second.errors();
  EXPECT_EQ(secondOut.find("Searching for files..."), std::string::npos) << secondOut;

  first.interrupt(SIGCONT);
  const std::string after = first.rest();
  EXPECT_EQ(first.wait(), tools::kExitComplete) << seen << after << first.errors();
  for (const char* day : {"20120301", "20120302"})
    EXPECT_TRUE(sameContents(discs / "20120301 to 20120302" / "Line01" / day / "0001.au",
                             archive / "Line01" / day / "0001.au"))
        << day;
  EXPECT_NE(storedSettings(dir.path()).find("\"First Day\"=\"03/03/2012\""), std::string::npos);
}

// Run A makes discs into nest/discs and is held still in the middle of a copy. A run on the folder
// above with "Delete Old Files First", and its plan, are refused, naming A's folder, and delete
// nothing; A then completes its disc.
TEST(CliProcess, ARunOnAParentFolderNeverDeletesAnotherRunsWork) {
  TempDir dir;
  const Path archive = dir / "archive", nest = dir / "nest", discs = nest / "discs";
  writeFile(archive / "Line01" / "20120301" / "0001.au", 64 * kMegabyte, 1);
  writeFile(archive / "Line01" / "20120302" / "0001.au", 4 * kMegabyte, 2);
  ArchiveBuilder(nest).any("old job/0001.au", 10);

  CliProcess first(dir.path(), makeArgs(archive, discs), {});
  std::string seen;
  while (const auto line = first.line()) {
    seen += *line + "\n";
    if (line->starts_with("Total Progress")) break;
  }
  ASSERT_NE(seen.find("Total Progress"), std::string::npos) << seen << first.errors();
  first.interrupt(SIGSTOP);

  for (const char* command : {"plan", "make"}) {
    auto args = makeArgs(archive, nest);
    args[0] = command;
    args.push_back("--delete-first");
    CliProcess second(dir.path(), args, {}, {.errName = "stderr-second.txt"});
    const std::string out = second.rest();
    const int status = second.wait();
    const std::string said = out + second.errors();
    EXPECT_EQ(status, tools::kExitNoSpace) << command << "\n" << said;
    EXPECT_NE(said.find("\"" + pathText(discs) + "\": another run is making discs there"), std::string::npos)
        << command << "\n"
        << said;
  }
  EXPECT_TRUE(ArchiveBuilder::hasPattern(nest / "old job" / "0001.au", 10));
  EXPECT_TRUE(std::filesystem::exists(discs / Path(kTargetLockName)));

  first.interrupt(SIGCONT);
  const std::string after = first.rest();
  EXPECT_EQ(first.wait(), tools::kExitComplete) << seen << after << first.errors();
  for (const char* day : {"20120301", "20120302"})
    EXPECT_TRUE(sameContents(discs / "20120301 to 20120302" / "Line01" / day / "0001.au",
                             archive / "Line01" / day / "0001.au"))
        << day;
}

// "Delete Old Files First" over a target whose folders are not all what they seem, in a mount
// namespace of the child's (root only: skipped elsewhere): the archive mounted inside the target, or a
// file system of its own there, is refused before anything is deleted, naming it: the archive keeps
// its recording and the deleting never begins. (The file system of its own ends with the child's
// namespace, so what it holds is looked at by DeleteFolderTest.NeverGoesIntoAMount.)
TEST(CliProcess, DeleteFirstNeverEmptiesTheArchiveOrAMountInsideTheTarget) {
  struct Case {
    const char* what;
    bool bindArchive;  // else: a file system of its own holding one file
    std::string said;  // on standard error, after the target's path
  };
  const std::vector<Case> cases = {
      {"the archive mounted inside", true, "/inside\": it is the source folder"},
      {"a file system inside", false, "/inside\": another file system is mounted there"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Path archive = dir / "archive", discs = dir / "discs";
    writeFile(archive / "Line01" / "20120301" / "0001.au", kMegabyte, 1);
    std::filesystem::create_directories(discs / "inside");
    const std::string inside = pathText(discs / "inside"), source = pathText(archive);
    const bool bind = c.bindArchive;
    const auto mountInside = [bind, inside, source] {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        ::_exit(77);
      if (bind) {
        if (::mount(source.c_str(), inside.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(77);
        return;
      }
      if (::mount("tmpfs", inside.c_str(), "tmpfs", 0, "size=1m") != 0) ::_exit(77);
      const int fd = ::open((inside + "/kept.au").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, "x", 1) != 1 || ::close(fd) != 0) ::_exit(77);
    };
    auto args = makeArgs(archive, discs);
    // No label: the folder left behind would be taken for a disc to label.
    args.insert(args.end(), {"--delete-first", "--autorun", "off"});
    CliProcess cli(dir.path(), args, {}, {.inChild = mountInside});
    const std::string out = cli.rest();
    const int status = cli.wait();
    if (status == 77) GTEST_SKIP() << "no private mount here (needs root)";
    EXPECT_EQ(status, tools::kExitNoSpace) << c.what << "\n" << out << cli.errors();
    EXPECT_NE(cli.errors().find(pathText(discs) + c.said), std::string::npos) << c.what << "\n"
                                                                              << cli.errors();
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(archive / "Line01" / "20120301" / "0001.au", ec),
              static_cast<std::uintmax_t>(kMegabyte))
        << c.what << ": the archive lost its recording";
    EXPECT_EQ(out.find("Deleting previous jobs"), std::string::npos) << c.what << "\n" << out;
  }
}

// A file Delete Old Files First cannot delete (immutable, where the file system has the flag): make
// names it and fails before any disc, and saves no first day.
TEST(CliProcess, WhatDeleteFirstCannotDeleteStopsMakeBeforeAnyDisc) {
  TempDir dir;
  const Path archive = dir / "archive", discs = dir / "discs";
  const Path stuck = discs / "old job" / "stuck.au";
  writeFile(archive / "Line01" / "20120301" / "0001.au", kMegabyte, 1);
  ArchiveBuilder(discs).any("old job/stuck.au", 10);
  const Immutable held(stuck);
  if (!held.set) GTEST_SKIP() << kNoImmutableFiles;
  auto args = makeArgs(archive, discs);
  args.push_back("--delete-first");

  CliProcess cli(dir.path(), args, {});
  const std::string out = cli.rest();
  EXPECT_EQ(cli.wait(), tools::kExitFailed) << out << cli.errors();
  EXPECT_NE(out.find("Operation Aborted"), std::string::npos) << out;
  EXPECT_NE(cli.errors().find("Cannot delete \"" + pathText(stuck) + "\"."), std::string::npos)
      << cli.errors();
  EXPECT_EQ(out.find("Copying files..."), std::string::npos) << out;
  for (const auto& entry : std::filesystem::directory_iterator(discs))
    EXPECT_FALSE(pathText(entry.path().filename()).starts_with("2012")) << "a disc was made";
  EXPECT_EQ(storedSettings(dir.path()).find("First Day"), std::string::npos);
}

// Another program holds the settings lock: the run says what it waits for when it comes to save the
// first day after its disc, and a signal ends the wait; the first day is not saved.
TEST(CliProcess, AWaitForTheSettingsLockIsToldAndEndsOnASignal) {
  TempDir dir;
  const Path archive = dir / "archive", discs = dir / "discs";
  ArchiveBuilder(archive).file("Line01", "20120301", "0001.au", 1000);
  const Path lockFile = dir / "config" / "Kestrum" / "Halvecor.reg.lock";
  std::filesystem::create_directories(lockFile.parent_path());
  const int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  CliProcess cli(dir.path(), makeArgs(archive, discs), {});
  const std::string waiting =
      "Waiting for the settings file lock \"" + pathText(lockFile) + "\": another program holds it.";
  std::string seen;
  while (const auto line = cli.line()) {
    seen += *line + "\n";
    if (*line == waiting) break;
  }
  ASSERT_NE(seen.find(waiting), std::string::npos) << seen << cli.errors();
  cli.interrupt(SIGTERM);
  const std::string after = cli.rest();
  EXPECT_EQ(cli.wait(), tools::kExitCancelled) << seen << after << cli.errors();
  EXPECT_NE(cli.errors().find("Cannot save settings"), std::string::npos) << cli.errors();
  EXPECT_EQ(storedSettings(dir.path()).find("First Day"), std::string::npos);
  ::close(held);
}

// A target on a file system of its own, in a mount namespace of the child's (root only: skipped
// elsewhere). A full disk stops the run as out of space; a read-only one gives the system's reason.
// Either way no first day is saved for the unfinished disc.
TEST(CliProcess, AFullOrReadOnlyTargetEndsTheRunWithTheReason) {
  struct Case {
    const char* name;
    unsigned long flags;
    const char* options;
    int status;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"full", 0, "size=1m", tools::kExitNoSpace, "No space left on device"},
      {"read-only", MS_RDONLY, "size=1m", tools::kExitFailed, "Read-only file system"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Path archive = dir / "archive", discs = dir / "discs";
    writeFile(archive / "Line01" / "20120301" / "0001.au", 3 * kMegabyte, 1);
    std::filesystem::create_directories(discs);
    const std::string target = pathText(discs);
    const auto mountTarget = [&c, target] {
      if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          ::mount("tmpfs", target.c_str(), "tmpfs", c.flags, c.options) != 0)
        ::_exit(77);
    };
    CliProcess cli(dir.path(), makeArgs(archive, discs),
                   {"HALVECOR_TEST_DISK_FREE=1099511627776", "HALVECOR_TEST_DISK_SIZE=1099511627776"},
                   {.inChild = mountTarget});
    const std::string out = cli.rest();
    const int status = cli.wait();
    if (status == 77) GTEST_SKIP() << "no private mount of a small file system here (needs root)";
    EXPECT_EQ(status, c.status) << c.name << "\n" << out << cli.errors();
    EXPECT_NE(cli.errors().find(c.reason), std::string::npos) << c.name << "\n" << cli.errors();
    EXPECT_EQ(out.find("Operaton Complete"), std::string::npos) << c.name << "\n" << out;
    if (c.status == tools::kExitNoSpace)
      EXPECT_NE(out.find("Out of space. Operation Stopped."), std::string::npos) << out;
    EXPECT_EQ(storedSettings(dir.path()).find("First Day"), std::string::npos) << c.name;
  }
}

TEST(CliProcess, TestDriveFiguresFromTheEnvironmentRefuseTheRun) {
  TempDir dir;
  const Path archive = dir / "archive", discs = dir / "discs";
  ArchiveBuilder(archive).file("Line01", "20120301", "0001.au", 1000);
  CliProcess cli(dir.path(),
                 {"make", "--today=2012-04-20", "--source", pathText(archive), "--target", pathText(discs),
                  "--first-day", "2012-03-01", "--discs", "2"},
                 {"HALVECOR_TEST_DISK_FREE=100000"});
  const std::string out = cli.rest();
  EXPECT_EQ(cli.wait(), tools::kExitNoSpace) << out << cli.errors();
  EXPECT_NE(out.find("There is not enough free space to make the requested DVD sources."), std::string::npos)
      << out;
  EXPECT_NE(out.find("--adjust"), std::string::npos) << out;
  for (const auto& entry : std::filesystem::directory_iterator(discs))
    EXPECT_EQ(entry.path().filename(), kTargetLockName) << "nothing but the run's lock";
}

TEST(CliProcess, AUsageErrorNamesTheOption) {
  TempDir dir;
  CliProcess cli(dir.path(), {"plan", "--month-break", "sometimes"}, {});
  EXPECT_EQ(cli.rest(), "");
  EXPECT_EQ(cli.wait(), tools::kExitUsage);
  EXPECT_NE(cli.errors().find("--month-break"), std::string::npos) << cli.errors();
}

// A usage error changes nothing, and plan and verify only look: no settings file or folder, no
// default target, no folder named after an option.
TEST(CliProcess, UsageErrorsPlanAndVerifyLeaveNoTrace) {
  struct Case {
    std::vector<std::string> args;
    int status;  // -1: any
  };
  const std::vector<Case> cases = {
      {{"make", "--target", "--delete-first", "--source", "archive"}, tools::kExitUsage},
      {{"make", "--source", "no such folder"}, tools::kExitUsage},
      {{"plan", "--source", "archive", "--", "--discs", "3"}, tools::kExitUsage},
      {{"plan", "--today=2012-04-20", "--source", "archive", "--first-day", "2012-03-01"},
       tools::kExitComplete},
      {{"verify", "archive"}, -1},
  };
  for (const auto& c : cases) {
    TempDir dir;
    ArchiveBuilder(dir / "archive").file("Line01", "20120301", "0001.au", 1000);
    CliProcess cli(dir.path(), c.args, {});
    const std::string out = cli.rest();
    const int status = cli.wait();
    if (c.status >= 0) EXPECT_EQ(status, c.status) << c.args[1] << "\n" << out << cli.errors();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(pathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"archive", "stderr.txt"})) << c.args[0] << " " << c.args[1];
  }
}

TEST(CliProcess, TheProgramUsersRunTakesNoFixedToday) {
  TempDir dir;
  CliProcess cli(dir.path(), {"plan", "--today=2012-04-20"}, {}, {HALVECOR_SHIPPED_CLI_PATH});
  EXPECT_EQ(cli.rest(), "");
  EXPECT_EQ(cli.wait(), tools::kExitUsage);
  EXPECT_NE(cli.errors().find("unknown option --today"), std::string::npos) << cli.errors();
}

std::vector<std::string> filesUnder(const Path& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out.push_back(pathText(e.path().lexically_relative(folder)));
  std::sort(out.begin(), out.end());
  return out;
}

// Folders the run cannot list would leave their recordings off the disc for good once the first day
// moved past them; a first day that cannot be saved makes the next run redo the same discs; a settings
// file that cannot be read would have the run go on defaults. Each way the run fails, naming the
// folder or file and the reason, and the archive stays whole. Run as an ordinary user: root reads and
// writes whatever the modes say.
TEST(CliProcess, UnreadableFoldersAndUnsavableSettingsFailTheRun) {
  struct Case {
    const char* what;
    std::function<void(const Path& archive, const Path& settings)> fault;
    std::string said;      // on standard error
    std::string firstDay;  // stored afterwards; empty: the file cannot hold one
    bool discMade;
  };
  const auto mode = [](const Path& path, mode_t m) { ASSERT_EQ(chmod(path.c_str(), m), 0); };
  const std::string denied = "Permission denied";
  const std::vector<Case> cases = {
      {"day folder 000", [&](const Path& a, const Path&) { mode(a / "Line02" / "20120302", 0); },
       "Line02/20120302\". " + denied, "03/01/2012", false},
      {"day folder 333", [&](const Path& a, const Path&) { mode(a / "Line02" / "20120302", 0333); },
       "Line02/20120302\". " + denied, "03/01/2012", false},
      {"line folder 000", [&](const Path& a, const Path&) { mode(a / "Line02", 0); }, "Line02\". " + denied,
       "03/01/2012", false},
      {"line folder 666", [&](const Path& a, const Path&) { mode(a / "Line02", 0666); },
       "Line02\". " + denied, "03/01/2012", false},
      {"read-only settings folder without a file",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         mode(s.parent_path(), 0555);
       },
       "Cannot save settings", "", true},
      // A settings file that cannot be read is named before anything is made, and left as it is.
      {"unreadable settings file", [&](const Path&, const Path& s) { mode(s, 0); },
       "Halvecor.reg cannot be read: " + denied, "03/01/2012", false},
      {"settings path a folder",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         std::filesystem::create_directory(s);
       },
       "Halvecor.reg cannot be read: not a regular file", "", false},
      {"settings path a named pipe",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         ASSERT_EQ(mkfifo(s.c_str(), 0666), 0);
       },
       "Halvecor.reg cannot be read: not a regular file", "", false},
      {"settings path a link to /dev/zero",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         std::filesystem::create_symlink("/dev/zero", s);
       },
       "Halvecor.reg cannot be read: not a regular file", "", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const Path archive = dir / "archive", discs = dir / "discs";
    const Path settings = dir / "config" / "Kestrum" / "Halvecor.reg";
    ArchiveBuilder(archive)
        .file("Line01", "20120301", "0001.au", 100)
        .file("Line01", "20120302", "0001.au", 100)
        .file("Line02", "20120301", "0001.au", 100)
        .file("Line02", "20120302", "0001.au", 100);
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << regfile::serialise({{"First Day", std::string("03/01/2012")}});
    const auto archived = filesUnder(archive);
    giveToUnprivileged(dir.path());
    c.fault(archive, settings);

    CliProcess cli(dir.path(),
                   {"make", "--today=2012-03-05", "--source", pathText(archive), "--target", pathText(discs)},
                   {"HALVECOR_TEST_DISK_FREE=1099511627776"}, {.unprivileged = true});
    const std::string out = cli.rest();
    const int status = cli.wait();
    if (status == 126) GTEST_SKIP() << "no unprivileged user to run as";
    if (status == 127)
      GTEST_SKIP() << "the unprivileged user cannot run a copy of the program in " << dir.path();
    EXPECT_EQ(status, tools::kExitFailed) << c.what << "\n" << out << cli.errors();
    EXPECT_NE(cli.errors().find(c.said), std::string::npos) << c.what << "\n" << cli.errors();
    EXPECT_EQ(filesUnder(archive), archived) << c.what;
    EXPECT_EQ(std::filesystem::exists(discs / "20120301 to 20120302"), c.discMade) << c.what;
    std::error_code ec;
    if (std::filesystem::is_regular_file(settings, ec)) {
      std::ifstream in(settings);
      const auto stored = regfile::parse(std::string(std::istreambuf_iterator<char>(in), {})).values;
      const auto it = stored.find("First Day");
      EXPECT_EQ(it == stored.end() ? "" : std::get<std::string>(it->second), c.firstDay) << c.what;
    } else {
      EXPECT_EQ(c.firstDay, "") << c.what;
    }
  }
}

#else

TEST(CliProcess, RunsWhereSignalsAre) {
  GTEST_SKIP() << "the child-process tests send POSIX signals";
}

#endif

}  // namespace
}  // namespace halvecor::test

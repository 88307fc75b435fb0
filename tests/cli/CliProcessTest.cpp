// The real halvecor-cli as a child process, with its settings in a temporary folder: Ctrl-C during a
// copy, the test-only drive figures, a usage error, and folders and settings files an ordinary user
// may not read or write.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <vector>

#include "cli/ExitStatus.h"
#include "settings/RegFile.h"
#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/Unprivileged.h"
#endif

namespace halvecor::test {
namespace {

#ifndef _WIN32

struct Launch {
  const char* program = HALVECOR_CLI_PATH;  // the test build
  bool unprivileged = false;                // as an ordinary user (exit status 126 when that fails)
};

// The program, its standard output read line by line, its standard error kept in a file.
class CliProcess {
 public:
  CliProcess(const Path& home, std::vector<std::string> args, std::vector<std::string> environment,
             Launch launch = {})
      : err_(home / "stderr.txt") {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    args.insert(args.begin(), launch.program);
    environment.push_back("HOME=" + pathText(home));
    environment.push_back("XDG_CONFIG_HOME=" + pathText(home / "config"));
    environment.push_back("LC_ALL=C");
    pid_ = fork();
    if (pid_ == 0) {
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
  void interrupt() { kill(pid_, SIGINT); }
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

TEST(CliProcess, CtrlCFinishesTheCurrentFileAndEndsAsCancelled) {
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
  cli.interrupt();
  const std::string after = cli.rest();
  EXPECT_EQ(cli.wait(), tools::kExitCancelled) << seen << after << cli.errors();
  EXPECT_NE(after.find("Completing current file copy..."), std::string::npos) << after;
  EXPECT_NE(after.find("Cancelled"), std::string::npos) << after;
  EXPECT_EQ(after.find("Operaton Complete"), std::string::npos) << after;

  // Every file copied is whole, the file being copied included; the run went no further.
  const Path firstDisc = discs / "20120301 to 20120321";
  ASSERT_TRUE(sameContents(firstDisc / "Line01" / "20120301" / "0001.au",
                           archive / "Line01" / "20120301" / "0001.au"));
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(discs)) {
    if (!entry.is_regular_file()) continue;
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
  EXPECT_TRUE(std::filesystem::is_empty(discs));
}

TEST(CliProcess, AUsageErrorNamesTheOption) {
  TempDir dir;
  CliProcess cli(dir.path(), {"plan", "--month-break", "sometimes"}, {});
  EXPECT_EQ(cli.rest(), "");
  EXPECT_EQ(cli.wait(), tools::kExitUsage);
  EXPECT_NE(cli.errors().find("--month-break"), std::string::npos) << cli.errors();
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
// moved past them; a first day that cannot be saved makes the next run redo the same discs. Either way
// the run fails, naming the folder or file and the reason, and the archive stays whole. Run as an
// ordinary user: root reads and writes whatever the modes say.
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
      {"unreadable settings file", [&](const Path&, const Path& s) { mode(s, 0); }, "Cannot save settings",
       "03/01/2012", true},
      {"settings path a folder",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         std::filesystem::create_directory(s);
       },
       "Cannot save settings", "", true},
      {"settings path a named pipe",
       [&](const Path&, const Path& s) {
         std::filesystem::remove(s);
         ASSERT_EQ(mkfifo(s.c_str(), 0600), 0);
       },
       "Cannot save settings", "", true},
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

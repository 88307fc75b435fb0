// What a power cut leaves: the target and the settings on a file system of their own (ext4 in an image
// on a loop device, in a mount namespace of a child's), make run to its end, and at that instant a copy
// of the image taken, as the disk holds it, then mounted with its journal replayed as after a crash.
// Every disc folder on the copy either still carries its being-made mark or is whole by verify, and
// "First Day" never points past a disc that is not whole. Needs root, a loop device and e2fsprogs;
// skipped elsewhere.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "discs/DiscMark.h"
#include "settings/RegFile.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

constexpr int kCannotSetUp = 77;
constexpr int kCannotReadTheCopy = 78;

// Runs a program to its end, its output to the file log; its exit status, -1 when it did not exit.
int runProgram(std::vector<std::string> args, const Path& log,
               const std::vector<std::string>& environment = {}) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (std::FILE* out = std::fopen(log.c_str(), "a")) {
      ::dup2(::fileno(out), STDOUT_FILENO);
      ::dup2(::fileno(out), STDERR_FILENO);
    }
    for (const auto& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child's part, in a mount namespace of its own (so every mount and loop device goes with it):
// make on a fresh ext4 image, the image copied the moment make returns, the copy mounted (which
// replays its journal) and its contents copied out to after/. Returns make's exit status, or
// kCannotSetUp when the machine cannot do this, or kCannotReadTheCopy when the copy would not mount.
int makeThenCutThePower(const Path& dir, const std::vector<std::string>& makeArgs) {
  const Path log = dir / "log.txt", image = dir / "disk.img", copy = dir / "cut.img";
  const Path mounted = dir / "mounted", replayed = dir / "replayed";
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return kCannotSetUp;
  // mkfs and mount live where an ordinary user's PATH may not look.
  const char* path = std::getenv("PATH");
  ::setenv("PATH", ((path ? std::string(path) + ":" : std::string()) + "/usr/sbin:/sbin").c_str(), 1);
  fs::create_directories(mounted);
  fs::create_directories(replayed);
  // No periodic commit of the journal: what is on the disk when make returns is what make put there.
  if (runProgram({"truncate", "-s", "256M", pathText(image)}, log) != 0 ||
      runProgram({"mkfs.ext4", "-q", "-F", pathText(image)}, log) != 0 ||
      runProgram({"mount", "-o", "loop,commit=600,noatime", pathText(image), pathText(mounted)}, log) != 0)
    return kCannotSetUp;
  std::vector<std::string> args = makeArgs;
  args.insert(args.begin(), HALVECOR_CLI_PATH);
  args.push_back("--target");
  args.push_back(pathText(mounted / "discs"));
  const int status =
      runProgram(args, dir / "make.txt",
                 {"HOME=" + pathText(mounted), "XDG_CONFIG_HOME=" + pathText(mounted / "config"), "LC_ALL=C",
                  "HALVECOR_TEST_DISK_FREE=1099511627776"});
  // The power cut: the image as the disk holds it now.
  if (runProgram({"cp", "--sparse=always", pathText(image), pathText(copy)}, log) != 0 ||
      runProgram({"mount", "-o", "loop", pathText(copy), pathText(replayed)}, log) != 0 ||
      runProgram({"cp", "-a", pathText(replayed) + "/.", pathText(dir / "after")}, log) != 0)
    return kCannotReadTheCopy;
  return status;
}

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "mm/dd/yyyy" as the day name "yyyymmdd".
std::string dayNameOf(const std::string& date) {
  return date.size() == 10 ? date.substr(6, 4) + date.substr(0, 2) + date.substr(3, 2) : date;
}

TEST(PowerCut, EveryDiscIsWholeOrStillMarkedAndFirstDayNeverPassesOne) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an image needs root";
  CliHarness h;
  // Three discs of many files, the month break ending each.
  for (const auto& [month, days] : std::vector<std::pair<unsigned, unsigned>>{{2, 29}, {3, 31}, {4, 19}})
    for (unsigned d = month == 2 ? 20 : 1; d <= days; ++d)
      for (const char* line : {"Line01", "Line02"})
        for (int f = 0; f < 8; ++f)
          ArchiveBuilder(h.archive).file(line, dayName(2012, month, d), "call" + std::to_string(f) + ".au",
                                         3000 + 9000 * f + static_cast<ByteCount>(d));

  const Path dir = h.dir / "power";
  fs::create_directories(dir);
  const std::vector<std::string> args = {
      "make", "--today=2012-04-20", "--source", pathText(h.archive), "--first-day", "2012-02-20", "--discs",
      "3",    "--capacity",         "0.5",      "--checksums",       "on"};
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(makeThenCutThePower(dir, args));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kCannotSetUp)
    GTEST_SKIP() << "no loop device, ext4 image or private mount here: " << readAll(dir / "log.txt");
  ASSERT_NE(WEXITSTATUS(status), kCannotReadTheCopy)
      << "the copy of the disk would not mount: " << readAll(dir / "log.txt");
  ASSERT_EQ(WEXITSTATUS(status), tools::kExitComplete) << readAll(dir / "make.txt");

  const Path discs = dir / "after" / "discs";
  const auto settings = regfile::parse(readAll(dir / "after" / "config" / "Kestrum" / "Halvecor.reg"));
  const auto stored = settings.values.find("First Day");
  const std::string firstDay =
      stored == settings.values.end() ? "" : dayNameOf(std::get<std::string>(stored->second));
  std::vector<std::string> whole, unfinished;
  if (fs::exists(discs))
    for (const auto& entry : std::set<fs::directory_entry>(fs::directory_iterator(discs), {})) {
      if (!entry.is_directory()) continue;
      const std::string name = pathText(entry.path().filename());
      if (isBeingMade(entry.path())) {
        unfinished.push_back(name);
        continue;
      }
      const auto verified = h.run({"verify", pathText(entry.path())});
      EXPECT_EQ(verified.status, tools::kExitComplete) << name << " lost its mark but is not whole:\n"
                                                       << verified.out << verified.err;
      if (verified.status == tools::kExitComplete) whole.push_back(name);
    }
  for (const auto& name : unfinished)
    EXPECT_LE(firstDay, name.substr(0, 8)) << "First Day " << firstDay << " passes the unfinished " << name;
  // make said it made all three: then all three are on the disk, and the first day after them.
  EXPECT_EQ(whole, (std::vector<std::string>{"20120220 to 20120229", "20120301 to 20120331",
                                             "20120401 to 20120419"}));
  EXPECT_EQ(firstDay, "20120420");
}

}  // namespace
}  // namespace halvecor::test

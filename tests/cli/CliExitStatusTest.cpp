// The exit statuses: usage errors name the option, runs refused for space or stopped out of space,
// a run that an error ends.
#include <gtest/gtest.h>

#include <algorithm>

#include "build/DiscMark.h"
#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"

namespace halvecor::test {
namespace {

const std::string kToday = "--today=2012-04-20";

TEST(CliExitStatus, AUsageErrorNamesTheBadOptionAndTouchesNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"make", "--discs", "0"}, "--discs"},
      {{"make", "--discs", "51"}, "--discs"},
      {{"make", "--discs"}, "--discs"},
      {{"plan", "--capacity", "0.4"}, "--capacity"},
      {{"plan", "--capacity", "4,3"}, "--capacity"},
      {{"plan", "--capacity", "4.3", "--dvd"}, "--dvd"},
      {{"plan", "--first-day", "2012-02-30"}, "--first-day"},
      {{"plan", "--first-day", "03/01/2012"}, "--first-day"},
      {{"plan", "--month-break", "maybe"}, "--month-break"},
      {{"plan", "--autorun=2"}, "--autorun"},
      {{"plan", "--extension", ".mp3"}, "--extension"},
      {{"plan", "--adjust=yes"}, "--adjust"},
      {{"plan", "--colour"}, "--colour"},
      {{"burn"}, "burn"},
      {{"plan", "make"}, "make"},
      {{"--discs", "2"}, "command"},
      {{"make", "--source", "no such folder"}, "--source"},
  };
  for (const auto& c : cases) {
    CliHarness h;
    const auto before = h.store.values;
    const auto result = h.run(c.args);
    EXPECT_EQ(result.status, tools::kExitUsage) << c.named;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_TRUE(h.store.values == before) << c.named;
    EXPECT_TRUE(h.discsMade().empty()) << c.named;
  }
}

TEST(CliExitStatus, HelpListsEveryOptionAndStatus) {
  CliHarness h;
  const auto help = h.run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"plan", "make", "label", "--source", "--target", "--first-day", "--discs", "--capacity", "--dvd",
        "--bluray", "--month-break", "--autorun", "--delete-first", "--extension", "--adjust", "  2  usage",
        "  3  refused", "  4  cancelled", "  5  failed"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// 0.5 GB discs; the drive's free bytes decide.
TEST(CliExitStatus, SpaceCheckRefusesOrAdjusts) {
  const ByteCount disc = bytesPerImage(0.5);
  struct Case {
    const char* what;
    ByteCount free;
    bool adjust;
    int status;
    std::size_t discsMade;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"question, no answer", 2 * disc - 1, false, tools::kExitNoSpace, 0,
       "There is not enough free space to make the requested DVD sources."},
      {"error box", 99, true, tools::kExitNoSpace, 0, "There is not enough free space on the target path."},
      {"unreadable drive", -1, true, tools::kExitNoSpace, 0,
       "There is not enough free space on the target path."},
      {"adjusted to nothing", disc - 1, true, tools::kExitNoSpace, 0, "Out of space. Operation Stopped."},
      {"adjusted to one disc", 2 * disc - 1, true, tools::kExitComplete, 1, "Operaton Complete"},
      {"exactly enough", 2 * disc, false, tools::kExitComplete, 2, "Operaton Complete"},
  };
  for (const auto& c : cases) {
    CliHarness h;
    h.smallArchive();
    h.disk = {ByteCount{1} << 40, c.free};
    std::vector<std::string> args = {"plan", kToday, "--discs", "2"};
    if (c.adjust) args.push_back("--adjust");
    const auto plan = h.run(args);  // foretells make's status and discs
    EXPECT_EQ(plan.status, c.status) << c.what << "\n" << plan.out;
    if (c.status == tools::kExitComplete) EXPECT_EQ(discsPlanned(plan.out).size(), c.discsMade) << c.what;
    args[0] = "make";
    const auto result = h.run(args);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_NE((result.out + result.err).find(c.said), std::string::npos) << c.what << "\n"
                                                                         << result.out << result.err;
    EXPECT_EQ(h.discsMade().size(), c.discsMade) << c.what;
    if (c.discsMade == 0) EXPECT_EQ(h.storedFirstDay(), "02/20/2012") << c.what;
  }
}

TEST(CliExitStatus, RunningOutOfSpaceStopsAfterTheLastWholeDisc) {
  CliHarness h;
  h.smallArchive();
  // Room for three discs until the first one is made; then almost none.
  h.figures = [&h](const Path&) {
    const bool made = std::filesystem::exists(h.discs / "20120220 to 20120220");
    return DiskFigures{ByteCount{1} << 40, made ? 4096 : 3 * bytesPerImage(0.5)};
  };
  const auto result = h.run({"make", kToday, "--discs", "3"});
  EXPECT_EQ(result.status, tools::kExitNoSpace) << result.out;
  EXPECT_NE(result.out.find("Out of space. Operation Stopped."), std::string::npos);
  EXPECT_EQ(h.discsMade().size(), 1u);
  EXPECT_EQ(h.storedFirstDay(), "02/21/2012");
}

TEST(CliExitStatus, AnErrorThatEndsTheRunIsPrintedAndFails) {
  CliHarness h;
  h.smallArchive();
  // A file where the first disc's folder must go: its day folders cannot be made.
  std::filesystem::create_directories(h.discs);
  { std::ofstream blocker(h.discs / "20120220 to 20120220"); }
  const auto result = h.run({"make", kToday});
  EXPECT_EQ(result.status, tools::kExitFailed);
  EXPECT_NE(result.err.find("Cannot create file"), std::string::npos) << result.err;
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

TEST(CliExitStatus, AFirstDayThatCannotBeSavedFailsTheRun) {
  CliHarness h;
  h.smallArchive();
  h.store.failCommit = true;
  const auto result = h.run({"make", kToday});
  EXPECT_EQ(result.status, tools::kExitFailed);
  EXPECT_NE(result.err.find("commit refused"), std::string::npos) << result.err;
  EXPECT_EQ(h.discsMade().size(), 1u);
}

TEST(CliExitStatus, DeleteFirstClearsTheTargetButNeverTheHomeFolder) {
  CliHarness h;
  h.smallArchive();
  ArchiveBuilder(h.discs).any("old job/0001.au", 10);
  const auto made = h.run({"make", kToday, "--delete-first"});
  EXPECT_EQ(made.status, tools::kExitComplete) << made.out << made.err;
  EXPECT_FALSE(std::filesystem::exists(h.discs / "old job"));
  EXPECT_EQ(h.discsMade().size(), 1u);
  EXPECT_EQ(h.store.integer("Delete Prior"), 0u);

  ArchiveBuilder(h.home).any("letter.txt", 10);
  for (const char* command : {"plan", "make"}) {
    const auto refused = h.run({command, kToday, "--delete-first", "--target", pathText(h.home)});
    EXPECT_EQ(refused.status, tools::kExitNoSpace) << command;
    EXPECT_FALSE((refused.out + refused.err).empty()) << command;
    EXPECT_TRUE(std::filesystem::exists(h.home / "letter.txt")) << command;
  }
}

// The archive itself as the target: no command makes discs or labels in it, and nothing is written
// into it.
TEST(CliExitStatus, TheSourceFolderAsTargetIsRefusedByEveryCommand) {
  CliHarness h;
  h.smallArchive();
  const std::vector<std::pair<std::string, int>> commands = {
      {"plan", tools::kExitNoSpace}, {"make", tools::kExitNoSpace}, {"label", tools::kExitFailed}};
  for (const auto& [command, status] : commands) {
    const auto result = h.run({command, kToday, "--target", pathText(h.archive)});
    EXPECT_EQ(result.status, status) << command;
    EXPECT_NE((result.out + result.err).find("\"" + pathText(h.archive) + "\": it is the source folder"),
              std::string::npos)
        << command << "\n"
        << result.out << result.err;
  }
  std::vector<std::string> inArchive;
  for (const auto& e : std::filesystem::recursive_directory_iterator(h.archive))
    if (!e.is_directory()) {
      const auto relative = e.path().lexically_relative(h.archive).generic_u8string();
      inArchive.emplace_back(relative.begin(), relative.end());
    }
  std::sort(inArchive.begin(), inArchive.end());
  EXPECT_EQ(inArchive, (std::vector<std::string>{"Line01/20120220/0001.au", "Line01/20120301/0001.au",
                                                 "Line01/20120401/0001.au"}));
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

// A disc folder a run left unfinished is listed by plan, beside the discs it would make.
TEST(CliExitStatus, PlanListsTheUnfinishedDiscFolders) {
  CliHarness h;
  h.smallArchive();
  ArchiveBuilder(h.discs)
      .any(Path("20120220 to 20120220") / kBeingMadeName, 10)
      .any(Path("20120101 to 20120131") / "autorun.inf", 10);
  const auto result = h.run({"plan", kToday});
  EXPECT_EQ(result.status, tools::kExitComplete);
  EXPECT_NE(result.out.find("Unfinished: 20120220 to 20120220 "), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find("Unfinished: 20120101"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace halvecor::test

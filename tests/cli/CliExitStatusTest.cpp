// The exit statuses: usage errors name the option, runs refused for space or stopped out of space,
// a run that an error ends.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <functional>
#include <system_error>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "discs/DiscMark.h"
#include "util/SystemReason.h"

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
      {{"plan", "--capacity", "nan"}, "--capacity"},
      {{"make", "--capacity", "NaN"}, "--capacity"},
      {{"make", "--capacity=-nan"}, "--capacity"},
      {{"make", "--capacity", "inf"}, "--capacity"},
      {{"make", "--first-day", "0000-01-01"}, "--first-day"},
      {{"plan", "--first-day", "1989-12-31"}, "--first-day"},
      {{"make", "--today", "2012-13-01"}, "--today"},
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
      {{"make", "--checksums", "sometimes"}, "--checksums"},
      {{"verify"}, "verify needs"},
      {{"make", "--target", "--delete-first"}, "--target"},
      {{"plan", "--", "--discs", "3"}, "--discs"},
  };
  for (const auto& c : cases) {
    CliHarness h;
    const auto before = h.store.values;
    h.store.keyExists = false;
    const auto result = h.run(c.args);
    EXPECT_EQ(result.status, tools::kExitUsage) << c.named;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_TRUE(h.store.values == before) << c.named;
    EXPECT_FALSE(h.store.keyExists) << c.named;
    EXPECT_FALSE(std::filesystem::exists(h.discs)) << c.named;
    EXPECT_FALSE(std::filesystem::exists(h.home / "DVD Images")) << c.named;
  }
}

// A fixed today lets make take today's folders, still being written: only the test build knows it.
TEST(CliExitStatus, TheProgramUsersRunKnowsNoToday) {
  for (const char* command : {"plan", "make"}) {
    CliHarness h;
    h.smallArchive();
    const auto before = h.store.values;
    const auto result = h.runShipped({command, kToday});
    EXPECT_EQ(result.status, tools::kExitUsage) << command;
    EXPECT_NE(result.err.find("unknown option --today"), std::string::npos) << result.err;
    EXPECT_TRUE(h.store.values == before) << command;
    EXPECT_TRUE(h.discsMade().empty()) << command;
  }
}

TEST(CliExitStatus, HelpListsEveryOptionAndStatus) {
  CliHarness h;
  const auto help = h.run({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"plan",           "make",           "label",       "--source",    "--target",      "--first-day",
        "--discs",        "--capacity",     "--dvd",       "--bluray",    "--month-break", "--autorun",
        "--delete-first", "--extension",    "--adjust",    "--checksums", "verify",        "  2  usage",
        "  3  refused",   "  4  cancelled", "  5  failed", "  6  verify"})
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

// Room for the one disc asked for, by the count; but its 600 one-byte records take 600 MiB on a
// drive of 1 MiB clusters. plan says what make then does: the space check's question, and without
// --adjust no run; with it, no disc fits.
TEST(CliExitStatus, ThePlannedDiscsFilesAreCheckedAgainstTheRoomBeforeAnythingIsCopied) {
  CliHarness h;
  for (int i = 0; i < 600; ++i)
    ArchiveBuilder(h.archive).file("Line01", "20120220", "call" + std::to_string(i) + ".xml", 1);
  h.disk = {ByteCount{1} << 40, bytesPerImage(0.5) + 8 * kMegabyte, kMegabyte};
  for (const bool adjust : {false, true}) {
    for (const char* command : {"plan", "make"}) {
      std::vector<std::string> args = {command, kToday};
      if (adjust) args.push_back("--adjust");
      const auto result = h.run(args);
      EXPECT_EQ(result.status, tools::kExitNoSpace) << command << adjust << "\n" << result.out;
      EXPECT_NE(result.out.find("There is not enough free space to make the requested DVD sources."),
                std::string::npos)
          << command << adjust << "\n"
          << result.out;
      // plan shows what --adjust would make, and that make would not start without it.
      const bool plan = std::string(command) == "plan";
      EXPECT_EQ(result.out.find("Out of space. Operation Stopped.") != std::string::npos, adjust || plan)
          << command << adjust << "\n"
          << result.out;
      EXPECT_EQ(result.out.find("make would not start without --adjust") != std::string::npos,
                plan && !adjust)
          << command << adjust << "\n"
          << result.out;
    }
  }
  EXPECT_TRUE(h.discsMade().empty());
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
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
  const Path blocker = h.discs / "20120220 to 20120220";
  { std::ofstream file(blocker); }
  const auto result = h.run({"make", kToday});
  EXPECT_EQ(result.status, tools::kExitFailed);
  EXPECT_NE(result.err.find("Cannot make the disc"), std::string::npos) << result.err;
  // The reason names what stands in the way, in the same words on every system.
  EXPECT_NE(result.err.find("\"" + pathText(blocker) +
                            "\": " + systemReason(std::make_error_code(std::errc::not_a_directory))),
            std::string::npos)
      << result.err;
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

// A stored "First Day" that reads as no date (another format, a day that does not exist, a time after
// it, a short date format changed since, an empty text) moves nothing on: make, plan and label fail
// naming the value and what it holds, nothing is made or saved. A first day given for the run stands
// in for it.
TEST(CliExitStatus, AStoredFirstDayThatIsNoDateFailsTheRun) {
  for (const std::string stored :
       {"2012-02-20", "20.02.2012", "02/30/2012", "02/20/2012 10:00:00", "20/02/2012", ""}) {
    for (const char* command : {"make", "plan", "label"}) {
      CliHarness h;
      h.smallArchive();
      h.store.values["First Day"] = stored;
      const auto before = h.store.values;
      const auto result = h.run({command, kToday});
      EXPECT_TRUE(h.discsMade().empty()) << command << " " << stored;
      EXPECT_TRUE(h.store.values == before) << command << " " << stored;
      EXPECT_EQ(result.status, tools::kExitFailed) << command << " " << stored;
      EXPECT_NE(result.err.find("\"First Day\" holds \"" + stored + "\""), std::string::npos) << result.err;
    }
  }
  CliHarness h;
  h.smallArchive();
  h.store.values["First Day"] = "";
  EXPECT_EQ(h.run({"plan", kToday, "--first-day", "2012-02-20"}).status, 0);
}

// A stored folder that is not there (an archive moved, a drive not plugged in, a share offline) is
// never replaced by the default: make, plan and label fail naming the setting and the folder, and make
// nothing, not even the folder above a target. A folder given for the run stands in for it; a missing
// target whose holding folder is there is made, as the window makes it.
TEST(CliExitStatus, AStoredFolderThatIsNotThereFailsTheRunNamingIt) {
  struct Case {
    const char* setting;
    std::function<Path(CliHarness&)> stored;  // the folder stored, made absent
    const char* option;
  };
  const std::vector<Case> cases = {
      {"SourcePath", [](CliHarness& h) { return h.dir / "moved archive"; }, "--source"},
      {"TargetPath", [](CliHarness& h) { return h.dir / "usb" / "discs"; }, "--target"},
  };
  for (const auto& c : cases) {
    for (const char* command : {"make", "plan", "label"}) {
      CliHarness h;
      h.smallArchive();
      const Path folder = c.stored(h);
      h.store.values[c.setting] = pathText(folder);
      const auto before = h.store.values;
      const auto result = h.run({command, kToday});
      const std::string what = std::string(command) + " " + c.setting;
      EXPECT_EQ(result.status, tools::kExitFailed) << what;
      EXPECT_NE(result.err.find("(setting \"" + std::string(c.setting) + "\")"), std::string::npos)
          << result.err;
      EXPECT_NE(result.err.find("\"" + pathText(folder) + "\""), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.option), std::string::npos) << result.err;
      EXPECT_TRUE(h.store.values == before) << what;
      EXPECT_FALSE(std::filesystem::exists(folder)) << what;
      EXPECT_FALSE(std::filesystem::exists(h.dir / "usb")) << what;
      EXPECT_FALSE(std::filesystem::exists(h.discs)) << what;
      EXPECT_TRUE(h.discsMade().empty()) << what;
      EXPECT_FALSE(std::filesystem::exists(h.home / "DVD Images")) << what;
    }
    CliHarness h;
    h.smallArchive();
    h.store.values[c.setting] = pathText(c.stored(h));
    const Path given = std::string(c.setting) == "SourcePath" ? h.archive : h.discs;
    EXPECT_EQ(h.run({"make", kToday, c.option, pathText(given)}).status, 0) << c.setting;
    EXPECT_EQ(h.discsMade().size(), 1u) << c.setting;
  }
  CliHarness h;
  h.smallArchive();
  ASSERT_FALSE(std::filesystem::exists(h.discs));
  EXPECT_EQ(h.run({"make", kToday}).status, 0);
  EXPECT_EQ(h.discsMade().size(), 1u);
}

// The stored file type in any letter case takes the recordings of that type; one the program does not
// know ends the run naming it, so that no disc is made without its recordings.
TEST(CliExitStatus, TheStoredExtensionInAnyLetterCaseOrNone) {
  CliHarness h;
  ArchiveBuilder(h.archive)
      .file("Line01", "20120220", "0001.wav", 1000)
      .file("Line01", "20120220", "0001.xml", 10);
  h.store.values["Extension"] = std::string(".WAV");
  EXPECT_EQ(h.run({"make", kToday}).status, 0);
  ASSERT_EQ(h.discsMade().size(), 1u);
  EXPECT_EQ(h.discsMade()[0].files, 2) << "the recording and its call record";

  for (const char* command : {"make", "plan", "label"}) {
    CliHarness g;
    g.smallArchive();
    g.store.values["Extension"] = std::string(".mp3");
    const auto before = g.store.values;
    const auto result = g.run({command, kToday});
    EXPECT_EQ(result.status, tools::kExitFailed) << command;
    EXPECT_NE(result.err.find("\"Extension\" holds \".mp3\""), std::string::npos) << result.err;
    EXPECT_TRUE(g.store.values == before) << command;
    EXPECT_TRUE(g.discsMade().empty()) << command;
  }
}

// A value the store holds but cannot give (another type): the window goes on with defaults in its
// place and every value after it, a run without the window does not.
TEST(CliExitStatus, AStoredValueThatCannotBeReadFailsTheRunNamingIt) {
  using Value = MemoryStore::Value;
  const std::vector<std::pair<std::string, Value>> cases = {
      {"First Day", Value{std::uint32_t{20120220}}},    {"TargetPath", Value{std::uint32_t{1}}},
      {"DVD's To Make", Value{std::string("2")}},       {"Extension", Value{std::uint32_t{0}}},
      {"Make Checksum Files", Value{std::string("0")}},
  };
  for (const auto& [name, value] : cases) {
    for (const char* command : {"make", "label", "plan"}) {
      CliHarness h;
      h.smallArchive();
      ASSERT_EQ(h.run({"make", kToday, "--autorun", "off"}).status, 0);
      const auto discs = h.discsMade();
      h.store.values[name] = value;
      const auto before = h.store.values;
      const auto result = h.run({command, kToday});
      EXPECT_EQ(result.status, tools::kExitFailed) << command << " " << name;
      EXPECT_NE(result.err.find("\"" + name + "\" cannot be read"), std::string::npos) << result.err;
      EXPECT_TRUE(h.store.values == before) << command << " " << name;
      EXPECT_EQ(h.discsMade(), discs) << command << " " << name;
      for (const auto& disc : discs)
        EXPECT_FALSE(std::filesystem::exists(h.discs / disc.name / "autorun.inf")) << command << " " << name;
    }
  }
}

// A line of the archive named SHA256SUMS would take the manifest's place: plan and make fail alike,
// naming it, before any disc is made, and no first day is saved.
TEST(CliExitStatus, ALineAtTheManifestsNameFailsPlanAndMakeBeforeAnyDisc) {
  CliHarness h;
  ArchiveBuilder(h.archive)
      .file("SHA256SUMS", "20120220", "0001.au", 1000)
      .file("Line01", "20120220", "0001.au", 1000);
  for (const char* command : {"plan", "make"}) {
    const auto result = h.run({command, kToday});
    EXPECT_EQ(result.status, tools::kExitFailed) << command << result.out << result.err;
    EXPECT_NE(result.err.find("Cannot copy the line folder \"" + pathText(h.archive / "SHA256SUMS") + "\""),
              std::string::npos)
        << command << result.err;
  }
  EXPECT_TRUE(h.discsMade().empty());
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

// A full disk is the same stop wherever the run meets it: a recording, the manifest, the label, the
// being-made mark, or the flush that puts them on the disk; for make and for label alike. A disc that
// could not be finished stays unfinished (or, when not even its mark fit, is not there), and its first
// day stays.
TEST(CliExitStatus, RunningOutOfSpaceAnywhereEndsAsOutOfSpace) {
  enum Disc { Unfinished, Absent, Finished };
  struct Case {
    const char* what;
    const char* command;
    std::function<bool(const FileCall&)> full;
    Disc disc;
  };
  const auto writing = [](const char* name) {
    return [name](const FileCall& c) {
      return c.kind == FileCall::WriteNewFile && pathText(c.path.filename()).find(name) != std::string::npos;
    };
  };
  const std::vector<Case> cases = {
      {"manifest", "make", writing("SHA256SUMS"), Unfinished},
      {"mark", "make", writing(".halvecor-being-made"), Absent},
      {"label", "make", writing("autorun.inf"), Finished},
      {"flush", "make",
       [](const FileCall& c) { return c.kind == FileCall::SyncFileSystem || c.kind == FileCall::FlushFile; },
       Unfinished},
      {"label alone", "label", writing("autorun.inf"), Finished},
  };
  for (const auto& c : cases) {
    CliHarness h;
    h.smallArchive();
    if (std::string(c.command) == "label") ASSERT_EQ(h.run({"make", kToday, "--autorun", "off"}).status, 0);
    const std::string firstDay = h.storedFirstDay();
    h.files.fail = [&c](const FileCall& call) { return c.full(call) ? kDiskFull : 0; };
    const auto result = h.run({c.command, kToday});
    EXPECT_EQ(result.status, tools::kExitNoSpace) << c.what << "\n" << result.out << result.err;
    EXPECT_NE(result.out.find("Out of space. Operation Stopped."), std::string::npos) << c.what;
    const Path disc = h.discs / "20120220 to 20120220";
    EXPECT_EQ(std::filesystem::exists(disc), c.disc != Absent) << c.what;
    EXPECT_EQ(isBeingMade(disc), c.disc == Unfinished) << c.what;
    EXPECT_FALSE(std::filesystem::exists(disc / "autorun.inf")) << c.what;
    EXPECT_EQ(h.storedFirstDay(), c.disc == Finished ? "02/21/2012" : firstDay) << c.what;
  }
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

// The archive itself, or a folder inside it, as the target: no command makes discs or labels in it,
// and nothing is written into it.
TEST(CliExitStatus, TheSourceFolderOrAFolderInsideItAsTargetIsRefusedByEveryCommand) {
  CliHarness h;
  h.smallArchive();
  const std::vector<std::pair<std::string, int>> commands = {
      {"plan", tools::kExitNoSpace}, {"make", tools::kExitNoSpace}, {"label", tools::kExitFailed}};
  const std::vector<std::pair<Path, std::string>> targets = {
      {h.archive, "it is the source folder"},
      {h.archive / "Line01", "it is a folder inside the source folder"},
      {h.archive / "L1", "it is a folder inside the source folder"}};
  for (const auto& [target, why] : targets)
    for (const auto& [command, status] : commands) {
      const auto result = h.run({command, kToday, "--target", pathText(target)});
      EXPECT_EQ(result.status, status) << command << " " << pathText(target);
      EXPECT_NE((result.out + result.err).find("\"" + pathText(target) + "\": " + why), std::string::npos)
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

// A source the run cannot see into, or without lines, has archived nothing: for a scheduler the run
// failed, and the message names the folder. The stored first day stays, and nothing is made.
TEST(CliExitStatus, ASourceThatIsGoneEmptyOrTooDeepFailsTheRun) {
  struct Case {
    const char* what;
    std::function<void(CliHarness&)> arrange;
    std::string said;  // on standard error, after the folder's path
  };
  const std::vector<Case> cases = {
      {"stored source gone",
       [](CliHarness& h) {
         h.smallArchive();
         std::filesystem::remove_all(h.archive);
       },
       ""},
      {"source without lines", [](CliHarness& h) { ArchiveBuilder(h.archive).any("notes.txt", 10); }, ""},
#ifndef _WIN32
      // The day folder's path passes the system's limit of 4,095 bytes: its line cannot be looked into.
      {"path too long",
       [](CliHarness& h) {
         Path deep = h.dir / "deep";
         const std::size_t limit = 4095, wanted = limit - 5 - 1 - 100;  // the line's path: 4,090 bytes
         while (pathText(deep).size() + 202 < wanted) deep /= std::string(200, 'd');
         deep /= std::string(wanted - pathText(deep).size() - 1, 'e');
         const Path line = deep / std::string(100, 'L');
         std::filesystem::create_directories(line);
         ASSERT_GT(pathText(line / "20120220").size(), limit);
         h.store.values["SourcePath"] = pathText(deep);
       },
       "/" + std::string(100, 'L') + "\". File name too long"},
#endif
  };
  for (const auto& c : cases) {
    for (const char* command : {"plan", "make"}) {
      CliHarness h;
      c.arrange(h);
      const std::string source = h.store.string("SourcePath").value_or("");
      const auto result = h.run({command, kToday});
      EXPECT_EQ(result.status, tools::kExitFailed) << c.what << " " << command << "\n" << result.out;
      EXPECT_NE(result.err.find(source + c.said), std::string::npos) << c.what << "\n" << result.err;
      EXPECT_EQ(h.storedFirstDay(), "02/20/2012") << c.what;
      EXPECT_TRUE(h.discsMade().empty()) << c.what;
    }
  }
}

// Two recordings whose names differ only in letter case, for a target that takes them for one:
// plan and make fail alike, naming both, and make copies nothing.
TEST(CliExitStatus, NamesTheTargetTakesForOneFailPlanAndMake) {
  CliHarness h;
  h.smallArchive();
  ArchiveBuilder(h.archive)
      .file("Line01", "20120220", "CALL.au", 10)
      .file("Line01", "20120220", "call.au", 20);
  if (std::distance(std::filesystem::directory_iterator(h.archive / "Line01" / "20120220"),
                    std::filesystem::directory_iterator()) != 3)
    GTEST_SKIP() << "this file system takes names that differ in case for one";
  h.foldsCase = [](const Path&) { return true; };
  for (const char* command : {"plan", "make"}) {
    const auto result = h.run({command, kToday});
    EXPECT_EQ(result.status, tools::kExitFailed) << command << "\n" << result.out << result.err;
    for (const char* name : {"CALL.au", "call.au"})
      EXPECT_NE(result.err.find(pathText(h.archive / "Line01" / "20120220" / name)), std::string::npos)
          << command << "\n"
          << result.err;
  }
  EXPECT_TRUE(h.discsMade().empty());
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

// A usage error: nothing is created, neither the stored target nor the settings.
TEST(CliExitStatus, ATargetThatIsAFileIsAUsageErrorForPlanAsForMake) {
  CliHarness h;
  h.smallArchive();
  ArchiveBuilder(h.dir.path()).any("plain", 10);
  h.store.keyExists = false;
  for (const Path& target : {h.dir / "plain", h.dir / "plain" / "discs"}) {
    for (const char* command : {"plan", "make", "label"}) {
      const auto result = h.run({command, kToday, "--target", pathText(target)});
      EXPECT_EQ(result.status, tools::kExitUsage) << command << " " << pathText(target);
      EXPECT_NE(result.err.find("--target"), std::string::npos) << result.err;
    }
  }
  EXPECT_FALSE(h.store.keyExists);
  EXPECT_FALSE(std::filesystem::exists(h.discs));
  EXPECT_EQ(h.run({"plan", kToday, "--target", pathText(h.dir / "new" / "discs")}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(h.dir / "new"));
}

#ifndef _WIN32
// Names are anyone's bytes: printed raw, escape codes in them would drive the terminal. (Windows
// takes no control characters in names.)
TEST(CliExitStatus, ControlCharactersInNamesArePrintedEscaped) {
  CliHarness h;
  const Path source = h.dir / "Archive\x1B]0;owned\x07\x1B[2J";
  // A pipe among the recordings: the error of plan and make names it.
  ArchiveBuilder(source).folder(Path("Line01") / "20120220");
  ASSERT_EQ(::mkfifo((source / "Line01" / "20120220" / "a\x1B[1m\x9B.au").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, std::string>> runs = {
      {"plan", "Archive\\x1B]0;owned\\x07\\x1B[2J"}, {"make", "a\\x1B[1m\\x9B.au"}, {"plan", "a\\x1B[1m\\x9B.au"}};
  for (const auto& [command, named] : runs) {
    const auto result = h.run({command, kToday, "--source", pathText(source)});
    const std::string printed = result.out + result.err;
    EXPECT_NE(printed.find(named), std::string::npos) << command << printed;
    for (const char control : {'\x1B', '\x07', '\x9B'})
      EXPECT_EQ(printed.find(control), std::string::npos) << command << printed;
  }
}
#endif

}  // namespace
}  // namespace halvecor::test

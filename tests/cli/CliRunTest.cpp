// plan and make on a generated archive: the plan is what make then makes; runs resume where the last
// one stopped, whichever front end made it; one run's options never reach the store.
#include <gtest/gtest.h>

#include "cli/CliHarness.h"
#include "model/MainModel.h"
#include "support/RecorderView.h"

namespace halvecor::test {
namespace {

const std::string kToday = "--today=2012-04-20";

std::vector<std::string> names(const std::vector<DiscOnDisk>& discs) {
  std::vector<std::string> out;
  for (const auto& d : discs) out.push_back(d.name);
  return out;
}

TEST(CliRun, PlanListsDiscForDiscWhatMakeThenMakes) {
  CliHarness h;
  h.generateArchive();
  const std::vector<std::string> options = {kToday, "--discs", "10"};

  auto planArgs = options;
  planArgs.insert(planArgs.begin(), "plan");
  const auto plan = h.run(planArgs);
  ASSERT_EQ(plan.status, 0) << plan.err;
  EXPECT_TRUE(h.discsMade().empty()) << "plan copies nothing";
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012") << "plan saves nothing";

  auto makeArgs = options;
  makeArgs.insert(makeArgs.begin(), "make");
  const auto make = h.run(makeArgs);
  ASSERT_EQ(make.status, 0) << make.err;
  EXPECT_NE(make.out.find("Operaton Complete"), std::string::npos);

  const auto planned = discsPlanned(plan.out);
  EXPECT_EQ(planned, h.discsMade());
  // By the month's end, by capacity (five filled days; 16 to 27 March fill the disc to the byte), and
  // by "yesterday".
  EXPECT_EQ(names(planned),
            (std::vector<std::string>{"20120220 to 20120229", "20120301 to 20120305", "20120306 to 20120310",
                                      "20120311 to 20120315", "20120316 to 20120327", "20120328 to 20120331",
                                      "20120401 to 20120418"}));
  EXPECT_NE(plan.out.find("Next first day: 04/19/2012"), std::string::npos) << plan.out;
  EXPECT_EQ(h.storedFirstDay(), "04/19/2012");
}

// The plan's header tells when every file will be hashed as it is copied, the default, and only then.
TEST(CliRun, PlanHeaderSaysWhenChecksumsAreOn) {
  CliHarness h;
  h.generateArchive();
  const auto on = h.run({"plan", kToday});
  ASSERT_EQ(on.status, 0) << on.err;
  EXPECT_NE(on.out.find("; files .au\n  Make checksum files: on\n"), std::string::npos) << on.out;
  const auto off = h.run({"plan", kToday, "--checksums", "off"});
  ASSERT_EQ(off.status, 0) << off.err;
  EXPECT_EQ(off.out.find("checksum"), std::string::npos) << off.out;
}

// plan and verify only look: neither the stored target, nor the default target taken when none is
// stored, nor a target given for the run, nor the settings are created; nor does label, which labels
// the disc folders there are. make creates the target it uses and no other, and saves the first day
// after its disc.
TEST(CliRun, EachCommandCreatesOnlyWhatItUses) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    bool targetStored;
    bool givenMade;
    bool settingsMade;
  };
  const std::string given = "GIVEN";
  const std::vector<Case> cases = {
      {"plan", {"plan"}, true, false, false},
      {"plan, no target stored", {"plan"}, false, false, false},
      {"plan --target", {"plan", "--target", given}, true, false, false},
      {"verify", {"verify", "ARCHIVE"}, true, false, false},
      // Labels go into disc folders that are there: no target is made for them.
      {"label --target", {"label", "--target", given}, true, false, false},
      {"label --target, no target stored", {"label", "--target", given}, false, false, false},
      {"make --target", {"make", "--target", given}, true, true, true},
      {"make --target, no target stored", {"make", "--target", given}, false, true, true},
  };
  for (const auto& c : cases) {
    CliHarness h;
    h.smallArchive();
    if (!c.targetStored) h.store.values.erase("TargetPath");
    h.store.keyExists = false;
    const Path givenTarget = h.dir / "given" / "discs";
    std::vector<std::string> args = c.args;
    for (auto& arg : args) {
      if (arg == given) arg = pathText(givenTarget);
      if (arg == "ARCHIVE") arg = pathText(h.archive);
    }
    args.push_back(kToday);
    const auto result = h.run(args);
    if (args[0] != "verify") ASSERT_EQ(result.status, 0) << c.what << ": " << result.err;
    if (args[0] == "plan") EXPECT_FALSE(discsPlanned(result.out).empty()) << c.what << ": " << result.out;
    EXPECT_FALSE(std::filesystem::exists(h.discs)) << c.what;
    EXPECT_FALSE(std::filesystem::exists(h.home / "DVD Images")) << c.what;
    EXPECT_EQ(std::filesystem::exists(givenTarget), c.givenMade) << c.what;
    EXPECT_EQ(h.store.keyExists, c.settingsMade) << c.what;
  }
}

TEST(CliRun, PlanFlagsADayLargerThanADiscAndFilesOfFourGibibytes) {
  CliHarness h;
  ArchiveBuilder(h.archive).file("Line01", "20120220", "small.au", 1000);
  const Path huge = h.archive / "Line02" / "20120221" / "huge.au";
  std::filesystem::create_directories(huge.parent_path());
  { std::ofstream create(huge, std::ios::binary); }
  std::filesystem::resize_file(huge, static_cast<std::uintmax_t>(4 * kGigabyte));  // sparse

  const auto plan = h.run({"plan", kToday, "--discs", "3"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  const auto planned = discsPlanned(plan.out);
  ASSERT_EQ(planned.size(), 2u) << plan.out;
  EXPECT_EQ(planned[1].name, "20120221 to 20120221");
  const auto second = plan.out.substr(plan.out.find("Disc 2:"));
  EXPECT_NE(second.find("There is more data for this date than can fit on a single piece of media."),
            std::string::npos);
  const std::string flagged =
      "needs a UDF disc: " + pathText(Path("Line02") / "20120221" / "huge.au") + " (4,294,967,296 bytes)";
  EXPECT_NE(second.find(flagged), std::string::npos) << second;
  const auto first = plan.out.substr(0, plan.out.find("Disc 2:"));
  EXPECT_EQ(first.find("UDF"), std::string::npos);
  EXPECT_EQ(first.find("more data"), std::string::npos);
}

TEST(CliRun, MakeResumesWhereTheLastRunOfEitherFrontEndStopped) {
  CliHarness h;
  h.generateArchive();
  ASSERT_EQ(h.run({"make", kToday, "--discs", "2"}).status, 0);
  EXPECT_EQ(h.storedFirstDay(), "03/06/2012");
  ASSERT_EQ(h.run({"make", kToday}).status, 0);  // the stored count: one disc
  EXPECT_EQ(h.storedFirstDay(), "03/11/2012");

  {  // The window, on the same store, starts where the command line stopped and moves on by one disc.
    FixedClock clock(makeDay(2012, 4, 20));
    RecorderView view;
    MainModel window(Services{h.store, clock, LocaleFormat::fallback(), view,
                              [](std::string_view) { return false; }, [](bool) {}, h.figures});
    window.WMStartup({});
    EXPECT_EQ(window.params.MonthCalendar, makeDay(2012, 3, 11));
    window.BtnStartClick();
    ASSERT_EQ(view.statusLine, "Operaton Complete");
  }
  EXPECT_EQ(h.storedFirstDay(), "03/16/2012");
  ASSERT_EQ(h.run({"make", kToday}).status, 0);

  EXPECT_EQ(names(h.discsMade()),
            (std::vector<std::string>{"20120220 to 20120229", "20120301 to 20120305", "20120306 to 20120310",
                                      "20120311 to 20120315", "20120316 to 20120327"}));
}

TEST(CliRun, OneRunsOptionsNeverReachTheStore) {
  CliHarness h;
  h.generateArchive();
  const Path otherTarget = h.dir / "elsewhere";
  const auto before = h.store.values;
  const auto made = h.run({"make", kToday, "--first-day", "2012-03-21", "--target", pathText(otherTarget),
                           "--capacity", "1.5", "--discs", "2", "--month-break", "off", "--autorun", "off",
                           "--extension", ".AU", "--checksums", "off"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(h.storedFirstDay(), "04/19/2012");  // one disc to yesterday, with the month break off
  auto after = h.store.values;
  after["First Day"] = before.at("First Day");
  EXPECT_TRUE(after == before);
  EXPECT_TRUE(std::filesystem::is_directory(otherTarget / "20120321 to 20120418"));
  EXPECT_FALSE(std::filesystem::exists(otherTarget / "20120321 to 20120418" / "autorun.inf"));
  EXPECT_FALSE(std::filesystem::exists(otherTarget / "20120321 to 20120418" / "SHA256SUMS"));
}

TEST(CliRun, WhatTheWindowSavesDuringARunStays) {
  CliHarness h;
  h.smallArchive();
  // The drive figures are read before each disc: from the second one on, the window has meanwhile
  // saved another capacity and count.
  int reads = 0;
  h.figures = [&](const Path&) {
    if (++reads == 3) {
      h.store.values["GB Per DVD"] = std::string("23.2");
      h.store.values["DVD's To Make"] = std::uint32_t{7};
    }
    return h.disk;
  };
  const auto made = h.run({"make", kToday, "--discs", "3", "--capacity", "1"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_GE(reads, 4);
  EXPECT_EQ(h.discsMade().size(), 3u);
  EXPECT_EQ(h.store.string("GB Per DVD"), "23.2");
  EXPECT_EQ(h.store.integer("DVD's To Make"), 7u);
  EXPECT_EQ(h.storedFirstDay(), "04/02/2012");
}

// A store the window never wrote whole (a missing number makes the window's load fall back to 30 days
// ago): the run completes it as the window would, with the stored values and not the run's, and the
// next run resumes after the disc just made.
TEST(CliRun, AStoreNeverWrittenWholeIsCompletedSoTheNextRunResumes) {
  CliHarness h;
  h.generateArchive();
  h.store.values = {{"SourcePath", pathText(h.archive)}, {"TargetPath", pathText(h.discs)}};
  const auto made = h.run({"make", kToday, "--first-day", "2012-02-20", "--capacity", "0.5", "--discs", "1"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(h.storedFirstDay(), "03/01/2012");
  EXPECT_EQ(h.store.string("GB Per DVD"), "4.3");  // the window's default, not the run's 0.5
  EXPECT_EQ(h.store.integer("DVD's To Make"), 1u);

  const auto plan = h.run({"plan", kToday, "--capacity", "0.5"});
  ASSERT_EQ(plan.status, 0) << plan.err;
  ASSERT_FALSE(discsPlanned(plan.out).empty()) << plan.out;
  EXPECT_EQ(discsPlanned(plan.out)[0].name, "20120301 to 20120305");
}

TEST(CliRun, LowersThePriorityOnlyWhenAsked) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"plan", kToday}).status, 0);
  EXPECT_EQ(h.priorityLowered, 0);
  ASSERT_EQ(h.run({"plan", kToday, "/LP"}).status, 0);
  ASSERT_EQ(h.run({"-lp", "make", kToday}).status, 0);
  EXPECT_EQ(h.priorityLowered, 2);
}

TEST(CliRun, LabelWritesTheAutorunFileOfEveryDiscFolder) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", kToday, "--discs", "2", "--autorun", "off"}).status, 0);
  ASSERT_EQ(h.discsMade().size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(h.discs / "20120220 to 20120220" / "autorun.inf"));
  const auto label = h.run({"label", kToday});
  EXPECT_EQ(label.status, 0) << label.err;
  EXPECT_NE(label.out.find("Autorun.inf files created"), std::string::npos) << label.out;
  for (const auto& disc : h.discsMade())
    EXPECT_TRUE(std::filesystem::is_regular_file(h.discs / disc.name / "autorun.inf")) << disc.name;
}

}  // namespace
}  // namespace halvecor::test

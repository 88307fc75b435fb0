// What a disc holds: exactly the files its plan counted, whatever the target and the folders of an
// earlier run hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "discs/DiscNames.h"
#include "discs/DiscVerifier.h"
#include "model/VerifyText.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

const std::string kDay = "20120315";
const std::string kDisc = "20120315 to 20120315";

// A Start from 15 March 2012, "today" being 20 April, with the month break: one disc of 15 March.
struct DiscContentsTest : ::testing::Test {
  ModelHarness h;
  MainModel& m = h.model;

  void SetUp() override {
    m.params.MonthCalendar = makeDay(2012, 3, 15);
    m.params.ImagesToMake = 1;
    m.params.GbPerImage = 4.3;
    m.params.MakeInfFiles = true;
    m.params.BreakAtEndOfMonth = true;
    m.params.MakeChecksumFiles = true;
  }

  // Every entry under folder, relative and '/'-separated; links are listed, not followed.
  static std::set<std::string> entriesUnder(const Path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
      out.insert(it->path().lexically_relative(folder).generic_string());
    return out;
  }

  void expectWhole(const Path& disc) const {
    const auto verdicts = verifyDiscs({disc}, {});
    ASSERT_EQ(verdicts.size(), 1u);
    for (const auto& finding : verdicts[0].findings) ADD_FAILURE() << findingText(finding);
  }
};

// --- one walk decides --------------------------------------------------------------------------

// A day folder the plan passes over (hidden or system, as Windows marks it) is passed over by the
// copy too, and the disc is finished with what the plan counted.
TEST_F(DiscContentsTest, ADayFolderThePlanPassesOverIsNeverCopied) {
  h.archive.file("Line01", kDay, "a.au", 100).file("Line02", kDay, "b.au", 200);
  h.hiddenFolders = {h.source / "Line01" / kDay};

  const DiscPlan plan = m.PlanDiscs(false);
  ASSERT_EQ(plan.discs.size(), 1u);
  EXPECT_EQ(plan.discs[0].files, 1);
  EXPECT_NO_THROW(m.BtnStartClick());

  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_EQ(entriesUnder(h.target / kDisc),
            (std::set<std::string>{"Line02", "Line02/" + kDay, "Line02/" + kDay + "/b.au", "SHA256SUMS",
                                   "autorun.inf"}));
  EXPECT_EQ(h.store.string("First Day"), "03/16/2012");
  expectWhole(h.target / kDisc);
}

// --- names the target takes for one ------------------------------------------------------------

struct ClashCase {
  const char* name;
  std::vector<std::string> files;  // line/day/name under the archive
  std::string first, second;       // the two the error names, under the archive: where they differ
};

void PrintTo(const ClashCase& c, std::ostream* os) {
  *os << c.name;
}

class NameClash : public DiscContentsTest, public ::testing::WithParamInterface<ClashCase> {
 protected:
  // Builds the case's archive; false when this file system cannot hold both names.
  bool build() {
    for (const auto& file : GetParam().files) h.archive.any(file, 100);
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(h.source))
      if (e.is_regular_file()) found.insert(e.path().lexically_relative(h.source).generic_string());
    return found == std::set<std::string>(GetParam().files.begin(), GetParam().files.end());
  }
};

// On a target that folds letter case the run stops before it copies anything, naming both files,
// and "First Day" stays; the plan says the same.
TEST_P(NameClash, OnATargetThatFoldsCaseNothingIsCopied) {
  if (!build()) GTEST_SKIP() << "this file system takes names that differ in case for one";
  h.foldsCase = true;
  m.params.ImagesToMake = 2;
  const auto namesBoth = [&](const std::exception& e) {
    const std::string text = e.what();
    EXPECT_NE(text.find(pathText(h.source / GetParam().first) + "\""), std::string::npos) << text;
    EXPECT_NE(text.find(pathText(h.source / GetParam().second) + "\""), std::string::npos) << text;
  };
  try {
    m.PlanDiscs(true);
    ADD_FAILURE() << "the plan found no clash";
  } catch (const NameClashError& e) {
    namesBoth(e);
  }
  try {
    m.BtnStartClick();
    ADD_FAILURE() << "the run found no clash";
  } catch (const NameClashError& e) {
    namesBoth(e);
  }
  EXPECT_FALSE(h.view.busy);
  for (const auto& entry : entriesUnder(h.target)) EXPECT_EQ(entry.find(" to "), std::string::npos) << entry;
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

TEST_P(NameClash, OnATargetThatKeepsCaseBothAreCopied) {
  if (!build()) GTEST_SKIP() << "this file system takes names that differ in case for one";
  h.foldsCase = false;
  m.params.ImagesToMake = 2;
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  for (const auto& file : GetParam().files) {
    const std::string day = fs::path(file).parent_path().filename().string();
    const std::string disc = day + " to " + day;
    EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / disc / file, 100)) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NameClash,
    ::testing::Values(ClashCase{"FilesOfOneDay",
                                {"Line01/20120315/call.au", "Line01/20120315/CALL.au"},
                                "Line01/20120315/CALL.au",
                                "Line01/20120315/call.au"},
                      ClashCase{"LineFolders", {"L1/20120315/a.au", "l1/20120315/b.au"}, "L1", "l1"},
                      // A clash on the second disc stops the run before the first is copied.
                      ClashCase{
                          "OnTheSecondDisc",
                          {"Line01/20120315/a.au", "Line01/20120401/note.XML", "Line01/20120401/Note.xml"},
                          "Line01/20120401/Note.xml",
                          "Line01/20120401/note.XML"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a disc made again -------------------------------------------------------------------------

// The same disc made again from the same first day, after a recording left the archive and another
// line lost the day: the folder ends with exactly the disc's files, whatever the earlier run and
// others left in it; links in it are removed themselves, and what they name is never touched nor
// written through.
TEST_F(DiscContentsTest, AFolderMadeAgainHoldsExactlyItsFiles) {
  h.archive.file("Line01", kDay, "a.au", 100)
      .file("Line01", kDay, "b.au", 200)
      .file("Line02", kDay, "c.au", 300);
  m.BtnStartClick();
  ASSERT_EQ(h.view.statusLine, "Operaton Complete");
  const Path disc = h.target / kDisc;
  ASSERT_TRUE(fs::exists(disc / "Line02" / kDay / "c.au"));

  fs::remove(h.source / "Line01" / kDay / "b.au");
  fs::remove_all(h.source / "Line02");
  h.archive.file("Line01", kDay, "d.xml", 50);
  ArchiveBuilder(disc).any(Path("Line01") / kDay / "notes.txt", 10).any(Path("Line07") / "x" / "y.au", 10);
  // Outside the disc: a folder and a file the links below name.
  const Path outside = h.dir / "elsewhere";
  ArchiveBuilder(outside).any("keep.au", 10).any(Path("Line01") / "keep.au", 10);
  std::error_code ec;
  fs::create_symlink(outside / "keep.au", disc / "Line01" / kDay / "link.au", ec);
  const bool links = !ec;
  if (links) {
    fs::create_symlink(outside, disc / "Line09", ec);
    // Where the second line's folder goes: the copy must not make its day folder through it.
    fs::create_symlink(outside / "Line01", disc / "Line03", ec);
    h.archive.file("Line03", kDay, "e.au", 70);
  }
  const auto outsideBefore = entriesUnder(outside);

  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.BtnStartClick();

  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  std::set<std::string> expected{
      "Line01",     "Line01/" + kDay, "Line01/" + kDay + "/a.au", "Line01/" + kDay + "/d.xml",
      "SHA256SUMS", "autorun.inf"};
  if (links) expected.insert({"Line03", "Line03/" + kDay, "Line03/" + kDay + "/e.au"});
  EXPECT_EQ(entriesUnder(disc), expected);
  EXPECT_EQ(entriesUnder(outside), outsideBefore);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "keep.au", 10));
  expectWhole(disc);
}

// Made again with nothing left to hold, the folder goes, as no folder is made for a disc without files.
TEST_F(DiscContentsTest, AFolderMadeAgainWhoseDayLostItsFilesGoes) {
  h.archive.file("Line01", kDay, "a.au", 100);
  m.BtnStartClick();
  ASSERT_EQ(h.view.statusLine, "Operaton Complete");
  fs::remove(h.source / "Line01" / kDay / "a.au");
  h.archive.any(Path("Line01") / kDay / "skip.wav", 10);  // the day folder stays, with nothing to copy

  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  EXPECT_FALSE(fs::exists(h.target / kDisc));
}

}  // namespace
}  // namespace halvecor::test

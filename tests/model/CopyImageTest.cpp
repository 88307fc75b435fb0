/*
 * Runs MainModel's planning and CopyImage through ModelHarness on archives built under h.source,
 * then checks the image folder under h.target. The folder is named for the first and last day of
 * the plan. planAndCopy sets the calendar day and calls FindLines, FindDays and CopyImage in that
 * order. The cases then read what the view recorded. copiedInOrder rebuilds the copy order from
 * the status bar texts, and progress values come from the view. The bytes, times and SHA256SUMS
 * manifest are read from disk. One parameterised case repeats a copy with and without a trailing
 * separator on TargetPath. A last test calls the copy event methods directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "support/ModelHarness.h"
#include "util/Sha256.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// One image planned from the calendar's date and copied, as MakeNextImage does it.
struct CopyImageTest : ::testing::Test {
  ModelHarness h;

  void planAndCopy(Day first) {
    h.model.params.MonthCalendar = first;
    h.model.FindLines();
    h.model.FindDays();
    h.model.CopyImage();
  }

  // A set, so the order directory_iterator yields entries in does not matter.
  static std::set<std::string> namesIn(const Path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(pathText(e.path().filename()));
    return names;
  }

  // The source files whose copy started, in order, from the status bar's "Copying " texts.
  std::vector<std::string> copiedInOrder() const {
    // Skips the "Copying Files from " texts and cuts the 8 characters of "Copying ". For example,
    // "Copying /src/L/a.au" gives "/src/L/a.au".
    std::vector<std::string> out;
    for (const auto& text : h.view.statusBars)
      if (text.rfind("Copying ", 0) == 0 && text.rfind("Copying Files from ", 0) != 0)
        out.push_back(text.substr(8));
    return out;
  }
};

TEST_F(CopyImageTest, CopiesLinesInOrderAndWithinEachLineItsDaysInOrder) {
  const auto d1 = dayName(2012, 3, 15), d2 = dayName(2012, 3, 16);
  // Built out of order, with Line02 before Line01 and the later day first, so the expected order
  // must come from sorting.
  h.archive.file("Line02", d2, "d.au", 40).file("Line01", d2, "b.au", 20).file("Line02", d1, "c.au", 30);
  h.archive.file("Line01", d1, "a.au", 10);
  planAndCopy(makeDay(2012, 3, 15));

  const auto src = [&](const char* line, const std::string& day, const char* name) {
    return pathText(h.source / line / day / name);
  };
  EXPECT_EQ(copiedInOrder(),
            (std::vector<std::string>{src("Line01", d1, "a.au"), src("Line01", d2, "b.au"),
                                      src("Line02", d1, "c.au"), src("Line02", d2, "d.au")}));
  // Named from the first and last day copied: 15 and 16 March give "20120315 to 20120316".
  const Path image = h.target / "20120315 to 20120316";
  EXPECT_TRUE(ArchiveBuilder::hasPattern(image / "Line01" / d1 / "a.au", 10));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(image / "Line02" / d2 / "d.au", 40));
  EXPECT_EQ(h.view.statusLine, "Copying files...");
  EXPECT_EQ(h.view.statusBar, "");
}

TEST_F(CopyImageTest, EveryFileKeepsItsBytesAndLastWriteTimeAndOnlyFoldersWithFilesAreMade) {
  const auto d1 = dayName(2012, 3, 15), d2 = dayName(2012, 3, 16);
  h.archive.file("Line01", d1, "a.au", 5000)
      .file("Line01", d1, "CallNotes.DAT", 300)
      .file("Line01", d1, "x.XML", 7);
  h.archive.file("Line01", d1, "c.wav", 100).file("Line01", d1, "index.dat", 100);
  h.archive.file("Line01", d2, "b.AU", (ByteCount{2} << 20) + 3).file("Line01", d2, "empty.au", 0);
  h.archive.file("Line02", d2, "only.wav", 100);  // Line02 has nothing of the image
  // Each file's time is 123456789 ns later than the last, starting 240 hours back. The exact
  // comparison below then needs sub-second digits kept.
  auto when = fs::file_time_type::clock::now() - std::chrono::hours(240);
  for (const auto& e : fs::recursive_directory_iterator(h.source))
    if (e.is_regular_file()) fs::last_write_time(e.path(), when += std::chrono::nanoseconds(123456789));

  planAndCopy(makeDay(2012, 3, 15));

  const Path image = h.target / "20120315 to 20120316";
  std::vector<std::string> copied;
  for (const auto& e : fs::recursive_directory_iterator(h.target)) {
    // SHA256SUMS has no source file to compare with.
    if (!e.is_regular_file() || e.path() == image / "SHA256SUMS") continue;
    const Path rel = fs::relative(e.path(), image);
    copied.push_back(rel.generic_string());
    const Path from = h.source / rel;
    EXPECT_TRUE(ArchiveBuilder::hasPattern(e.path(), static_cast<ByteCount>(fs::file_size(from)))) << rel;
    EXPECT_EQ(fs::last_write_time(e.path()), fs::last_write_time(from)) << rel;
  }
  std::sort(copied.begin(), copied.end());
  // c.wav and index.dat stay behind, while the upper-case b.AU and the 0-byte empty.au are copied.
  EXPECT_EQ(copied, (std::vector<std::string>{"Line01/" + d1 + "/CallNotes.DAT", "Line01/" + d1 + "/a.au",
                                              "Line01/" + d1 + "/x.XML", "Line01/" + d2 + "/b.AU",
                                              "Line01/" + d2 + "/empty.au"}));
  // Line02 holds only a .wav, so no folder is made for it.
  EXPECT_FALSE(fs::exists(image / "Line02"));
}

// The total bar moves in whole megabytes, before each file, counting it as done.
TEST_F(CopyImageTest, TotalProgressFollowsTheMegabytesStarted) {
  h.archive.file("L", dayName(2012, 3, 15), "a.au", (ByteCount{3} << 19));  // 1.5 MiB
  h.archive.file("L", dayName(2012, 3, 16), "b.au", (ByteCount{1} << 19));  // 0.5 MiB
  planAndCopy(makeDay(2012, 3, 15));
  // 1.5 MiB + 0.5 MiB = 2 MiB. Before a, 1.5 MiB counts as done, which is 1 whole megabyte of 2,
  // so 50. Before b, 2 of 2 gives 100.
  EXPECT_EQ(h.model.ImageMegabytes, 2);
  EXPECT_EQ(h.model.ImageBytesCopied, ByteCount{2} << 20);
  EXPECT_EQ(h.view.totalProgresses, (std::vector<double>{50.0, 100.0}));
}

TEST_F(CopyImageTest, ImagesBelowOneMegabyteKeepTheTotalBarAtZero) {
  // 2000 bytes in all: one report per file, and both stay 0.
  h.archive.file("L", dayName(2012, 3, 15), "a.au", 1000).file("L", dayName(2012, 3, 15), "b.au", 1000);
  planAndCopy(makeDay(2012, 3, 15));
  EXPECT_EQ(h.view.totalProgresses, (std::vector<double>{0.0, 0.0}));
}

TEST_F(CopyImageTest, AnEmptyPlanCopiesNothingAndMakesNoFolder) {
  h.archive.file("L", dayName(2012, 3, 15), "a.au", 10);
  planAndCopy(makeDay(2012, 4, 20));  // today: nothing can be planned
  // Not even the target folder is created.
  EXPECT_FALSE(fs::exists(h.target));
  EXPECT_EQ(h.view.statusLine, "Copying files...");
  EXPECT_EQ(h.view.statusBar, "");
}

TEST_F(CopyImageTest, AnExistingDestinationFileIsReplaced) {
  const auto d = dayName(2012, 3, 15);
  h.archive.file("L", d, "a.au", 64);
  // The old file is 9000 bytes. hasPattern with 64 fails if any of its tail were left.
  ArchiveBuilder(h.target / "20120315 to 20120315" / "L" / d).any("a.au", 9000);
  planAndCopy(makeDay(2012, 3, 15));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / "20120315 to 20120315" / "L" / d / "a.au", 64));
}

// Hex SHA-256 of the copy as it lies on disk.
std::string digestOfFile(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Sha256 hash;
  hash.update(bytes.str());
  return hexText(hash.finish());
}

// Read in binary so the manifest's line ends are compared byte for byte.
std::string textOf(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(CopyImageTest, AFinishedImageListsEveryCopiedFileInCopyOrderInItsManifest) {
  const auto d1 = dayName(2012, 3, 15), d2 = dayName(2012, 3, 16);
  // Small files hashed by their copies, large ones beside them, the largest copied first.
  h.archive.file("Line02", d1, "c.au", 30)
      .file("Line01", d2, "b.au", 400000)
      .file("Line01", d1, "a.au", (ByteCount{3} << 20) + 5);
  planAndCopy(makeDay(2012, 3, 15));
  const Path image = h.target / "20120315 to 20120316";
  std::string expected;
  for (const auto& name : {"Line01/" + d1 + "/a.au", "Line01/" + d2 + "/b.au", "Line02/" + d1 + "/c.au"})
    expected += digestOfFile(image / name) + "  " + name + "\n";
  EXPECT_EQ(textOf(image / "SHA256SUMS"), expected);
  // Nothing else is left in the image folder, such as a being-made mark.
  EXPECT_EQ(namesIn(image), (std::set<std::string>{"Line01", "Line02", "SHA256SUMS"}));
}

TEST_F(CopyImageTest, WithoutChecksumFilesNoManifestAndAnOldOneIsRemoved) {
  const auto d = dayName(2012, 3, 15);
  h.archive.file("L", d, "a.au", 64);
  // A 100-byte manifest left from before.
  ArchiveBuilder(h.target / "20120315 to 20120315").any("SHA256SUMS", 100);
  h.model.params.MakeChecksumFiles = false;
  planAndCopy(makeDay(2012, 3, 15));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / "20120315 to 20120315" / "L" / d / "a.au", 64));
  EXPECT_FALSE(fs::exists(h.target / "20120315 to 20120315" / "SHA256SUMS"));
}

TEST_F(CopyImageTest, ACancelledImageHasNoManifestNotEvenAnOldOne) {
  const auto d = dayName(2012, 3, 15);
  // Small files hashed by their copies and large ones beside them: the hashes stop with the run.
  for (const auto* name : {"a.au", "b.au"}) h.archive.file("L", d, name, 5000);
  for (const auto* name : {"c.au", "d.au"}) h.archive.file("L", d, name, (ByteCount{3} << 20) + 1);
  ArchiveBuilder(h.target / "20120315 to 20120315").any("SHA256SUMS", 100);
  // Cancel while the first file is being copied.
  h.view.onPump = [&](int) {
    // Cancels only while a file copy is under way, not during planning.
    if (h.model.Run.CopyInProgress) h.model.BtnCancelClick();
  };
  planAndCopy(makeDay(2012, 3, 15));
  ASSERT_TRUE(h.model.Run.Cancelled);
  EXPECT_TRUE(fs::exists(h.target / "20120315 to 20120315" / "L"));
  EXPECT_FALSE(fs::exists(h.target / "20120315 to 20120315" / "SHA256SUMS"));
  // The being-made mark stays, so the cancelled folder never looks finished.
  EXPECT_EQ(namesIn(h.target / "20120315 to 20120315"), (std::set<std::string>{".halvecor-being-made", "L"}));
}

// Awkward names and a target path with or without a trailing separator land in the same place.
class CopyImagePaths : public CopyImageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyImagePaths, NamesWithSpacesAndNonAsciiLettersCopyUnderTheTarget) {
  // Appending an empty path to a std::filesystem::path adds a trailing separator.
  if (GetParam()) h.model.params.TargetPath = h.target / "";
  const auto d = dayName(2012, 3, 15);
  h.archive.file("Zentrale Büro 1", d, "Anruf Müller 01.au", 700);
  planAndCopy(makeDay(2012, 3, 15));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(h.target / "20120315 to 20120315" / pathFromText("Zentrale Büro 1") /
                                             d / pathFromText("Anruf Müller 01.au"),
                                         700));
}

// false keeps h.target as it is, and true uses the form with the trailing separator.
INSTANTIATE_TEST_SUITE_P(TrailingSeparator, CopyImagePaths, ::testing::Bool());

// The file bar follows the copy events: 64-bit sizes, and a file of 0 bytes leaves it alone.
TEST(CopyEvents, FileBarFollowsTheBytesOfTheCurrentFile) {
  ModelHarness h;
  // 5 GiB = 5368709120 bytes, past 2^32, so a 32-bit size would wrap. A quarter of it gives 25.
  const ByteCount big = ByteCount{5} << 30;
  h.model.VrCopyFileBeforeOpen(big);
  EXPECT_TRUE(h.model.Run.CopyInProgress);
  h.model.VrCopyFileProgress(big / 4);
  EXPECT_DOUBLE_EQ(h.view.fileProgress, 25.0);
  h.model.VrCopyFileAfterCopy();
  EXPECT_FALSE(h.model.Run.CopyInProgress);

  // A 0-byte file: the bar stays at 0 both when the copy opens and on progress.
  h.model.VrCopyFileBeforeOpen(0);
  EXPECT_EQ(h.view.fileProgress, 0.0);
  h.model.VrCopyFileProgress(0);
  EXPECT_EQ(h.view.fileProgress, 0.0);
  h.model.VrCopyFileAfterCopy();
  EXPECT_EQ(h.view.statusLine, "") << "no cancel, no cancel texts";
}

}  // namespace
}  // namespace halvecor::test

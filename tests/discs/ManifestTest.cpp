/*
 * Checks the checksum-list module: it writes one line per file in the layout sha256sum uses,
 * parses such text back into entries and numbered errors, fills a digest into a line written
 * before it was known, and writes or removes the list file in a disc folder. The parse tests feed
 * back the very text that line() produced, so writing and reading are checked against each other.
 * The bad-line tests put each bad line between two good ones, which shows that an error names its
 * line and does not drop the entries around it. The file tests check that only SHA256SUMS is left
 * after a write and that a failed write leaves the folder empty.
 */
#include "discs/Manifest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempDir.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Hashes the bytes in one update, giving the digest that line() and setDigest() take.
Sha256Digest digestOf(std::string_view bytes) {
  Sha256 hash;
  hash.update(bytes);
  return hash.finish();
}

// Lower-case hex of the digest of "abc": the names test compares line() output against it, and the
// upper-case test expects parse() to give it back in this case.
const std::string kAbc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

struct Name {
  std::string name;
  std::string line;  // as sha256sum writes it
};

// Names as sha256sum writes them: plain, or escaped with a backslash at the start of the line.
class ManifestNames : public ::testing::TestWithParam<Name> {};

TEST_P(ManifestNames, AreWrittenAsTheStockToolWritesThemAndReadBack) {
  const auto& n = GetParam();
  EXPECT_EQ(manifest::line(digestOf("abc"), n.name), n.line);
  const auto parsed = manifest::parse(n.line);
  // The message after << is only built when the assertion fails, so errors.front() is read only
  // when the list is not empty.
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front().reason;
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].name, n.name);
  EXPECT_EQ(parsed.entries[0].digest, kAbc);
  // A line written before its digest is known, behind another, gets it in place.
  std::string text = "x\n" + manifest::line({}, n.name);
  // The number 2 points to the second line of the text (the one after "x\n"), so the call must
  // fill in that line and leave "x" as it is.
  manifest::setDigest(text, 2, digestOf("abc"));
  EXPECT_EQ(text, "x\n" + n.line);
}

// Plain names, including spaces and non-ASCII letters, stay as given; a backslash, newline or
// carriage return in a name is written as \\, \n or \r, and the line then starts with a backslash.
INSTANTIATE_TEST_SUITE_P(
    Names, ManifestNames,
    ::testing::Values(Name{"Line01/20120315/a.au", kAbc + "  Line01/20120315/a.au\n"},
                      Name{"Line 1/20120315/Anruf Müller.au", kAbc + "  Line 1/20120315/Anruf Müller.au\n"},
                      Name{"L/d/back\\slash.au", "\\" + kAbc + "  L/d/back\\\\slash.au\n"},
                      Name{"L/d/line\nbreak.au", "\\" + kAbc + "  L/d/line\\nbreak.au\n"},
                      Name{"L/d/carriage\rreturn.au", "\\" + kAbc + "  L/d/carriage\\rreturn.au\n"}));

TEST(Manifest, ReadsBinaryModeLinesAndUpperCaseDigests) {
  std::string upper = kAbc;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The first line uses the " *" binary-mode marker and an upper-case digest, and the second has
  // no final newline; both must parse, the digest in lower case and the second entry numbered 2.
  const auto parsed = manifest::parse(upper + " *a.au\n" + kAbc + "  b.au");
  ASSERT_TRUE(parsed.errors.empty());
  ASSERT_EQ(parsed.entries.size(), 2u);
  EXPECT_EQ(parsed.entries[0].digest, kAbc);
  EXPECT_EQ(parsed.entries[1].name, "b.au");
  EXPECT_EQ(parsed.entries[1].lineNumber, 2u);
}

struct BadLine {
  std::string line;
  std::string reasonHas;
};

// Each bad line is named by its number and the good lines around it are kept.
class ManifestBadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(ManifestBadLines, AreNamedByNumberAndTheRestIsKept) {
  const auto& bad = GetParam();
  const auto parsed = manifest::parse(kAbc + "  first.au\n" + bad.line + "\n" + kAbc + "  last.au\n");
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(parsed.errors[0].lineNumber, 2u);
  EXPECT_NE(parsed.errors[0].reason.find(bad.reasonHas), std::string::npos) << parsed.errors[0].reason;
  ASSERT_EQ(parsed.entries.size(), 2u);
  EXPECT_EQ(parsed.entries[1].name, "last.au");
}

// Reasons must report the digit count actually seen (40 or 65); a tab separator is refused, as is
// any name that climbs out with .. or starts at the root.
INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestBadLines,
    ::testing::Values(BadLine{"just some words", "not a checksum line"}, BadLine{"", "not a checksum line"},
                      BadLine{kAbc.substr(0, 40) + "  short.au", "40 hex digits"},
                      BadLine{kAbc + "0  long.au", "65 hex digits"}, BadLine{kAbc + "  ", "no file name"},
                      BadLine{kAbc + "\tname.au", "not a checksum line"},
                      BadLine{kAbc + "  ../outside.au", "leaves the disc folder"},
                      BadLine{kAbc + "  Line01/../../outside.au", "leaves the disc folder"},
                      BadLine{kAbc + "  /etc/passwd", "leaves the disc folder"},
                      BadLine{"\\" + kAbc + "  bad\\escape", "escape"},
                      BadLine{kAbc + "  first.au", "listed twice"}));

TEST(Manifest, IsWrittenWholeUnderItsNameWithNothingElseLeft) {
  TempDir dir;
  const std::string text = manifest::line(digestOf("abc"), "a.au");
  manifest::write(dir.path(), text);
  {
    std::ifstream in(dir / "SHA256SUMS", std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), text);
  }
  // Exactly one entry in the folder shows that the write leaves no temporary file beside the list.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  manifest::remove(dir.path());
  EXPECT_FALSE(fs::exists(dir / "SHA256SUMS"));
  // Removing a list that is already gone must not throw.
  EXPECT_NO_THROW(manifest::remove(dir.path()));
}

TEST(Manifest, WriteThatFailsNamesTheFileAndLeavesNothing) {
  TempDir dir;
  const Path gone = dir / "no such disc";
  try {
    // The folder does not exist, so the write fails; its error text must name the folder, and
    // nothing may be created in the test folder.
    manifest::write(gone, "x");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no such disc"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace halvecor::test

/*
 * Checks what ImageLayout refuses and how it places data. Each parameterised refusal builds a tree
 * under Line01 with one bad name or size. It expects a problem of that kind naming the entry's
 * path, and expects ImageWriter's constructor to throw ImageError before any byte is written.
 * Further tests cover the limits on volume identifiers, how volumeForDisc cuts a disc label to fit
 * both formats, the UTF-8 and UTF-16 conversions, and the offsets a layout gives files.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ImageDiscs.h"
#include "iso/ImageLayout.h"
#include "iso/ImageVolume.h"
#include "iso/ImageWriter.h"
#include "iso/IsoNames.h"

namespace halvecor::test {
namespace {

using iso::ImageProblem;
using Kind = ImageProblem::Kind;

// One fixed time for every entry and volume.
const iso::IsoTime kTime{1331806830, 0};

// Concatenates piece the given number of times; zero times gives an empty string.
std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

struct Refusal {
  std::string label;
  std::vector<std::pair<std::string, ByteCount>> files;  // in the folder "Line01"
  Kind kind;
  std::string named;  // the file the problem names
};

class LayoutRefuses : public ::testing::TestWithParam<Refusal> {};

// What an image cannot record is a problem named by its path before anything is written, and the
// writer refuses the layout with the same text. The neighbouring legal cases pass (ImageReadBack).
TEST_P(LayoutRefuses, NamesTheEntry) {
  const Refusal& refusal = GetParam();
  iso::ImageTree tree;
  const auto line = tree.addFolder(iso::ImageTree::kRoot, "Line01", kTime);
  for (const auto& [name, size] : refusal.files) tree.addFile(line, name, size, kTime);
  const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("20120315 to 20120331", kTime));

  const auto& problems = layout.problems();
  // The search is by kind, not by position, since a tree may raise other problems besides the one
  // under test.
  const auto found = std::find_if(problems.begin(), problems.end(), [&](const ImageProblem& p) { return p.kind == refusal.kind; });
  ASSERT_NE(found, problems.end());
  EXPECT_NE(found->text.find("\"Line01/" + refusal.named + "\""), std::string::npos) << found->text;
  // The problem's entry id must map back to the same path that its text names.
  EXPECT_EQ(layout.tree().pathOf(found->entry), "Line01/" + refusal.named);

  MemoryImage image;
  try {
    iso::ImageWriter writer(layout, image);
    FAIL() << "the writer took a layout with problems";
  } catch (const iso::ImageError& error) {
    EXPECT_NE(std::string(error.what()).find(problems.front().text), std::string::npos);
  }
  // The refusal must happen before anything is written, so the image stays empty.
  EXPECT_TRUE(image.bytes.empty());
}

// Each of the 32 characters takes two UTF-16 units.
const std::string k64Astral = repeated("\xF0\x9F\x98\x80", 32);  // 64 UTF-16 units

// Worked limits: 1 << 32 bytes is one past the largest file; 61 x's plus ".wav" make 65
// characters; 86 three-byte characters make 258 bytes. In LetterCase the later of two names that
// differ only in case is the one named.
INSTANTIATE_TEST_SUITE_P(
    Problems, LayoutRefuses,
    ::testing::Values(
        Refusal{"FourGiB", {{"small.au", 1}, {"call.au", ByteCount{1} << 32}}, Kind::FileTooLarge, "call.au"},
        Refusal{"Joliet65", {{std::string(61, 'x') + ".wav", 1}}, Kind::JolietNameTooLong, std::string(61, 'x') + ".wav"},
        Refusal{"JolietPairs", {{k64Astral + "a", 1}}, Kind::JolietNameTooLong, k64Astral + "a"},
        Refusal{"Colon", {{"10:15.au", 1}}, Kind::JolietForbidden, "10:15.au"},
        Refusal{"Asterisk", {{"a*.au", 1}}, Kind::JolietForbidden, "a*.au"},
        Refusal{"Control", {{"tab\t.au", 1}}, Kind::JolietForbidden, "tab\t.au"},
        Refusal{"NotUtf8", {{"caf\xE9.au", 1}}, Kind::NotUtf8, "caf\xE9.au"},
        Refusal{"Over255Bytes", {{repeated("\xE6\x97\xA5", 86), 1}}, Kind::NameTooLong, repeated("\xE6\x97\xA5", 86)},
        Refusal{"LetterCase", {{"Call.au", 1}, {"call.AU", 2}}, Kind::SameName, "call.AU"},
        Refusal{"Empty", {{"", 1}}, Kind::NotAName, ""}),
    [](const auto& info) { return info.param.label; });

TEST(LayoutVolume, RefusesIdentifiersOutsideTheirLimits) {
  // Each volume breaks exactly one identifier limit, since exactly one problem is expected: lower
  // case or 33 characters in the primary id, and 17 characters or a colon in the Joliet id.
  for (const auto& volume : {iso::ImageVolume{"lower case", "ok", kTime}, iso::ImageVolume{std::string(33, 'A'), "ok", kTime},
                             iso::ImageVolume{"OK", "seventeen chars..", kTime}, iso::ImageVolume{"OK", "a:b", kTime}}) {
    const iso::ImageLayout layout(iso::ImageTree{}, volume);
    ASSERT_EQ(layout.problems().size(), 1u) << volume.primaryId << " / " << volume.jolietId;
    EXPECT_EQ(layout.problems()[0].kind, Kind::VolumeId);
  }
}

struct Label {
  std::string disc;
  std::string primary;
  std::string joliet;
};

class VolumeForDisc : public ::testing::TestWithParam<Label> {};

// The identifiers come from the disc's range within each format's limits, and always pass the layout.
TEST_P(VolumeForDisc, FitsEachFormat) {
  // Whatever the label, the generated identifiers must raise no layout problem.
  const auto volume = iso::volumeForDisc(GetParam().disc, kTime);
  EXPECT_EQ(volume.primaryId, GetParam().primary);
  EXPECT_EQ(volume.jolietId, GetParam().joliet);
  EXPECT_TRUE(iso::ImageLayout(iso::ImageTree{}, volume).problems().empty());
}

// Worked cases: "20120315 to 20120331" drops each date's first two digits to fit 16 Joliet units.
// A label that is not two full dates is cut at 16. Spaces, colons and other characters are
// replaced by '_', and in the primary id all letters are upper-cased.
INSTANTIATE_TEST_SUITE_P(
    Names, VolumeForDisc,
    ::testing::Values(Label{"20120315 to 20120331", "20120315_TO_20120331", "120315 to 120331"},
                      Label{"20121231 to 20130104", "20121231_TO_20130104", "121231 to 130104"},
                      Label{"Photos", "PHOTOS", "Photos"},
                      Label{"20120315 to 2012033", "20120315_TO_2012033", "20120315 to 2012"},
                      Label{"Anrufe: März", "ANRUFE__M_RZ", "Anrufe_ März"},
                      // The sixteenth unit would be half of a pair: the label stops before it.
                      Label{"call " + repeated("\xF0\x9F\x98\x80", 6), "CALL_______",
                            "call " + repeated("\xF0\x9F\x98\x80", 5)}));

TEST(IsoNames, Utf16RoundTripsPairsAndRefusesMalformedUtf8) {
  const std::string astral = "a\xF0\x9D\x84\x9E" "b";
  EXPECT_EQ(iso::utf16FromUtf8(astral), std::u16string(u"a\xD834\xDD1E" u"b"));
  // A four-byte sequence becomes one surrogate pair and converts back to the same bytes.
  EXPECT_EQ(iso::utf8FromUtf16(*iso::utf16FromUtf8(astral)), astral);
  // Each of these malformed inputs gives an empty optional rather than a partial string.
  for (const std::string bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97", "\x80"})
    EXPECT_FALSE(iso::utf16FromUtf8(bad)) << bad;
  bool lossy = false;
  // A lone high surrogate becomes the replacement character and sets lossy.
  EXPECT_EQ(iso::utf8FromUtf16(u"\xD800x", &lossy), "\xEF\xBF\xBDx");
  EXPECT_TRUE(lossy);
}

// Sizes only: a layout is what the image will be before any byte of it exists, and grows with the
// entries by their sectors.
TEST(Layout, PlacesFilesInCopyOrderAfterTheStructures) {
  iso::ImageTree tree;
  const auto a = tree.addFile(iso::ImageTree::kRoot, "a", 1, kTime);
  const auto empty = tree.addFile(iso::ImageTree::kRoot, "empty", 0, kTime);
  const auto b = tree.addFile(iso::ImageTree::kRoot, "b", 2049, kTime);
  const auto c = tree.addFile(iso::ImageTree::kRoot, "c", 4096, kTime);
  const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("x", kTime));
  // Worked placement in sectors of 2048 bytes: a takes 1 sector at data, and b's 2049 bytes take 2
  // sectors starting at data + 2048. The empty file takes none and reports the next free offset,
  // the same as b's. c's 4096 bytes take 2 sectors at data + 3 * 2048, so the image ends at data +
  // 5 * 2048.
  const ByteCount data = ByteCount{layout.dataSector()} * 2048;
  EXPECT_EQ(layout.fileOffset(a), data);
  EXPECT_EQ(layout.fileOffset(b), data + 2048);
  EXPECT_EQ(layout.fileOffset(empty), data + 2048);
  EXPECT_EQ(layout.fileOffset(c), data + 3 * 2048);
  EXPECT_EQ(layout.imageBytes(), data + 5 * 2048);
}

}  // namespace
}  // namespace halvecor::test

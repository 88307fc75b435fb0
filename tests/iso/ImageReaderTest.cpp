/*
 * Writes a small image in memory with the project's writer, then checks the reader against it and
 * against byte-patched copies of it. SmallImage records the sectors of the root, of Calls and of
 * Calls' Rock Ridge continuation area. Its record and field walk directory bytes to find where to
 * patch, and putBoth32 writes both-endian numbers there. Each test applies its damage before
 * constructing a fresh ImageReader. The damaged cases must end in a named finding with other
 * entries still listed, the refused ones in an ImageFormatError, and removing the SP signature
 * switches the reader to Joliet names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ImageDiscs.h"
#include "iso/ImageReader.h"
#include "iso/ImageWriter.h"

namespace halvecor::test {
namespace {

using iso::ImageReader;
// 1331806830 seconds is 2012-03-15 10:20:30 UTC.
const iso::IsoTime kTime{1331806830, 0};

// 60 characters of three bytes and ".au": the Rock Ridge name goes on in a continuation area.
std::string longName() {
  std::string name;
  // Sixty copies of one three-byte UTF-8 sequence plus ".au" come to 183 bytes.
  for (int i = 0; i < 60; ++i) name += "\xE6\x97\xA5";
  return name + ".au";
}
// 27 underscores plus ".AU;1" make the 32-character identifier by which record finds the
// long-named file in the primary tree.
const std::string kLongIso = std::string(27, '_') + ".AU;1";

// A small image in memory: "Calls" with "call.au" (100 bytes) and a file of a long name, and
// "top.au" in the root.
struct SmallImage {
  MemoryImage image;
  // Sector numbers in 2048-byte sectors, filled in by the constructor from the layout.
  std::uint32_t rootExtent = 0, callsExtent = 0, callsContinuation = 0;

  SmallImage() {
    iso::ImageTree tree(kTime);
    const auto calls = tree.addFolder(iso::ImageTree::kRoot, "Calls", kTime);
    const auto call = tree.addFile(calls, "call.au", 100, kTime);
    const auto longFile = tree.addFile(calls, longName(), 3, kTime);
    const auto top = tree.addFile(iso::ImageTree::kRoot, "top.au", 4, kTime);
    const iso::ImageLayout layout(std::move(tree), iso::volumeForDisc("20120315 to 20120315", kTime));
    iso::ImageWriter writer(layout, image);
    // Structures are written first, then each file's bytes between beginFile and endFile, then
    // finish.
    writer.writeStructures();
    for (const auto& [id, size] : {std::pair{call, 100}, {longFile, 3}, {top, 4}}) {
      const std::string bytes(static_cast<std::size_t>(size), 'b');
      writer.beginFile(id);
      writer.write(bytes.data(), bytes.size());
      writer.endFile();
    }
    writer.finish();
    // The extents are read from the layout after writing, for the byte patches the tests make.
    rootExtent = layout.primaryExtent(iso::ImageTree::kRoot);
    callsExtent = layout.primaryExtent(calls);
    callsContinuation = layout.continuationSector(calls);
  }

  // The byte offset of the record of that identifier in the primary directory at extent.
  std::size_t record(std::uint32_t extent, std::string_view identifier) const {
    // Each record begins with its length byte, and a zero length byte ends the walk. Byte 32 holds
    // the identifier's length and the identifier starts at 33. Throws when no record matches.
    for (std::size_t at = std::size_t{extent} * 2048; image.bytes[at] != 0; at += image.bytes[at])
      if (std::string_view(reinterpret_cast<const char*>(&image.bytes[at + 33]), image.bytes[at + 32]) == identifier)
        return at;
    throw std::runtime_error("no record " + std::string(identifier));
  }
  // The byte offset of a record's Rock Ridge entry of that signature.
  std::size_t field(std::size_t record, std::string_view signature) const {
    const std::size_t end = record + image.bytes[record], idLength = image.bytes[record + 32];
    // The system use area follows the identifier, after one pad byte when its length is even: for
    // "CALLS", 33 + 5 = 38. Entries carry their length at +2, and a length below 4 stops the walk
    // so it cannot loop.
    for (std::size_t at = record + 33 + idLength + (idLength % 2 ? 0 : 1); at + 4 <= end && image.bytes[at + 2] >= 4;
         at += image.bytes[at + 2])
      if (std::string_view(reinterpret_cast<const char*>(&image.bytes[at]), 2) == signature) return at;
    throw std::runtime_error("no field " + std::string(signature));
  }
  // Little-endian at at..at+3 and big-endian at at+4..at+7. For 0x00FFFFFF that is FF FF FF 00 00
  // FF FF FF.
  void putBoth32(std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      image.bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
      image.bytes[at + 7 - static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
  }
};

std::vector<std::string> paths(ImageReader& reader) {
  std::vector<std::string> all;
  for (const auto& entry : reader.entries()) all.push_back(entry.path);
  return all;
}

std::string findingsText(const ImageReader& reader) {
  std::string text;
  for (const auto& finding : reader.findings()) text += finding.path + ": " + finding.text + "\n";
  return text;
}

TEST(Reader, ReadsNamesTimesAndBytes) {
  SmallImage small;
  ImageReader reader(small.image);
  EXPECT_EQ(reader.names(), ImageReader::Names::RockRidge);
  EXPECT_EQ(reader.primaryVolumeId(), "20120315_TO_20120315");
  EXPECT_EQ(reader.jolietVolumeId(), "120315 to 120315");
  const auto entries = reader.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].path, "Calls");
  EXPECT_EQ(entries[0].kind, iso::ImageEntry::Kind::Folder);
  EXPECT_EQ(entries[1].path, "top.au");
  EXPECT_EQ(entries[1].modified, kTime);
  char bytes[8] = {};
  // Offset 1 of a 4-byte file leaves 3 bytes, so only 3 of the 8 asked for come back.
  EXPECT_EQ(reader.read(entries[1], 1, bytes, sizeof bytes), 3u);
  EXPECT_STREQ(bytes, "bbb");
  EXPECT_TRUE(reader.findings().empty()) << findingsText(reader);
}

struct Damage {
  std::string label;
  std::function<void(SmallImage&)> apply;
  std::string finding;                 // a finding that must be reported
  std::vector<std::string> stillRead;  // entries still found
};

class ReaderOfDamagedImage : public ::testing::TestWithParam<Damage> {};

// Damage inside the directories ends in findings that name it; the rest of the image is still read,
// and nothing loops.
TEST_P(ReaderOfDamagedImage, ReportsAndGoesOn) {
  SmallImage small;
  GetParam().apply(small);
  ImageReader reader(small.image);
  const auto found = paths(reader);
  // The expected finding only has to appear somewhere in the text, as a substring.
  EXPECT_NE(findingsText(reader).find(GetParam().finding), std::string::npos) << findingsText(reader);
  for (const auto& path : GetParam().stillRead)
    EXPECT_NE(std::find(found.begin(), found.end(), path), found.end()) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Damages, ReaderOfDamagedImage,
    ::testing::Values(
        Damage{"FolderLoopsBackToTheRoot",
               [](SmallImage& s) { s.putBoth32(s.record(s.rootExtent, "CALLS") + 2, s.rootExtent); },
               "Calls: leads back to a folder already read", {"Calls", "top.au"}},
        Damage{"RecordTooShort", [](SmallImage& s) { s.image.bytes[s.record(s.callsExtent, "CALL.AU;1")] = 20; },
               "Calls: has a malformed directory record", {"Calls", "top.au"}},
        Damage{"FileOutsideTheImage",
               [](SmallImage& s) { s.putBoth32(s.record(s.rootExtent, "TOP.AU;1") + 2, 0x00FFFFFF); },
               "top.au: has data that lies outside the image", {"Calls", "Calls/call.au"}},
        Damage{"FolderOutsideTheImage",
               [](SmallImage& s) { s.putBoth32(s.record(s.rootExtent, "CALLS") + 2, 0x00FFFFFF); },
               "Calls: has a directory that lies outside the image", {"top.au"}},
        Damage{"ContinuationOutsideTheImage",
               [](SmallImage& s) { s.putBoth32(s.field(s.record(s.callsExtent, kLongIso), "CE") + 4, 0x00FFFFFF); },
               "Calls: has a Rock Ridge continuation area outside the image", {"Calls/call.au", "top.au"}},
        Damage{"ContinuationLoops",
               [](SmallImage& s) {
                 // The continuation area starts with a CE entry that points at itself.
                 std::uint8_t* area = &s.image.bytes[s.callsContinuation * std::size_t{2048}];
                 std::memset(area, 0, 28);
                 // Signature CE, length 28, version 1. The offset at +12 stays 0 from the memset,
                 // so the entry points at its own start.
                 area[0] = 'C', area[1] = 'E', area[2] = 28, area[3] = 1;
                 s.putBoth32(s.callsContinuation * std::size_t{2048} + 4, s.callsContinuation);
                 // The continuation length at +20 is set to 28, the size of this one entry.
                 s.putBoth32(s.callsContinuation * std::size_t{2048} + 20, 28);
               },
               "Calls: has more Rock Ridge continuations than a record can need", {"Calls/call.au"}},
        Damage{"EntryLengthZero",
               // The NM entry of top.au claims 0 bytes: its fields end there.
               [](SmallImage& s) { s.image.bytes[s.field(s.record(s.rootExtent, "TOP.AU;1"), "NM") + 2] = 0; },
               ": has a malformed Rock Ridge entry", {"Calls/call.au", "TOP.AU"}}),
    [](const auto& info) { return info.param.label; });

struct Refused {
  std::string label;
  std::function<void(SmallImage&)> apply;
  std::string says;
};

class ReaderRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(ReaderRefuses, AnImageThatIsNoVolume) {
  SmallImage small;
  GetParam().apply(small);
  try {
    ImageReader reader(small.image);
    FAIL() << "read as a volume";
  } catch (const iso::ImageFormatError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().says), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ReaderRefuses,
    ::testing::Values(Refused{"TooSmall", [](SmallImage& s) { s.image.bytes.resize(16 * 2048 + 100); }, "too small"},
                      Refused{"NoDescriptor", [](SmallImage& s) { s.image.bytes[16 * 2048 + 1] = 'X'; },
                              "no ISO 9660 primary volume descriptor"},
                      Refused{"SmallBlocks",
                              [](SmallImage& s) {
                                // Bytes 128 and 129 are the little-endian block size: 0 and 2 give
                                // 0x0200 = 512.
                                s.image.bytes[16 * 2048 + 128] = 0;
                                s.image.bytes[16 * 2048 + 129] = 2;
                              },
                              "blocks are of 512 bytes"},
                      Refused{"RootOutside", [](SmallImage& s) { s.putBoth32(16 * 2048 + 156 + 2, 0x00FFFFFF); },
                              "root directory lies outside the image"}),
    [](const auto& info) { return info.param.label; });

// Without Rock Ridge's SP the image is read through its Joliet tree, with the same names.
TEST(Reader, FallsBackToJoliet) {
  SmallImage small;
  // The "\0" identifier is the root's own "." record. Its odd length leaves no pad byte, so byte
  // 34 is the first byte of the SP entry, and 'X' hides Rock Ridge.
  small.image.bytes[small.record(small.rootExtent, std::string_view("\0", 1)) + 34] = 'X';
  ImageReader reader(small.image);
  EXPECT_EQ(reader.names(), ImageReader::Names::Joliet);
  // Joliet lists the root's entries before those inside Calls.
  EXPECT_EQ(paths(reader), (std::vector<std::string>{"Calls", "top.au", "Calls/call.au", "Calls/" + longName()}));
}

}  // namespace
}  // namespace halvecor::test

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ImageDiscs.h"
#include "util/Sha256.h"

namespace halvecor::test {
namespace {

class ImageReadBack : public ::testing::TestWithParam<Disc> {};

// The project's own reader finds every folder and file of the disc, with its size, time and bytes,
// in an image of exactly the size the layout computed.
TEST_P(ImageReadBack, OwnReaderFindsTheDisc) {
  const WrittenDisc& written = writtenDisc(GetParam());
  EXPECT_EQ(std::filesystem::file_size(written.image), static_cast<std::uintmax_t>(written.layoutBytes));
  EXPECT_EQ(written.layoutBytes % 2048, 0);
  EXPECT_EQ(readWithOwnReader(written.image), written.expected);

  // Every tree gives each file the size planned: Windows reads the Joliet one.
  for (const auto tree : {iso::ImageReader::Names::Joliet, iso::ImageReader::Names::Primary}) {
    ImageFile source(written.image, ImageFile::Mode::Read);
    iso::ImageReader reader(source, tree);
    std::vector<std::uint64_t> sizes, planned;
    for (const auto& entry : reader.entries())
      if (entry.kind == iso::ImageEntry::Kind::File && entry.size > 0) sizes.push_back(entry.size);
    for (const auto& [path, entry] : written.expected)
      if (!entry.folder && entry.size > 0) planned.push_back(entry.size);
    std::sort(sizes.begin(), sizes.end());
    std::sort(planned.begin(), planned.end());
    EXPECT_EQ(sizes, planned);
  }
}

// Windows shows the Joliet tree: the same names, times and bytes as Rock Ridge's. (The largest
// file's record is checked by the test above; its 4 GiB are not read twice.)
class JolietTree : public ImageReadBack {};

TEST_P(JolietTree, HoldsTheSameDisc) {
  const WrittenDisc& written = writtenDisc(GetParam());
  EXPECT_EQ(readWithOwnReader(written.image, iso::ImageReader::Names::Joliet), written.expected);
}

bool primaryName(const std::string& name, bool folder) {
  const auto dot = name.find('.');
  const bool dChars = std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  });
  if (folder) return dChars && dot == std::string::npos && !name.empty() && name.size() <= 31;
  return dChars && name.find('.', dot == std::string::npos ? dot : dot + 1) == std::string::npos &&
         name.size() <= 30;
}

// A reader of plain ISO 9660 finds the same files' bytes under names of level 2: d-characters, a
// name and an extension of 30 in all, and folders of 31, unique in each folder; folders moved out of
// the deep end stand in RR_MOVED, with an empty file where each was.
class PrimaryTree : public ImageReadBack {};

TEST_P(PrimaryTree, HoldsTheSameFilesUnderIsoNames) {
  const WrittenDisc& written = writtenDisc(GetParam());
  const Listing primary = readWithOwnReader(written.image, iso::ImageReader::Names::Primary);
  std::vector<std::string> expected, seen;
  for (const auto& [path, entry] : written.expected)
    if (!entry.folder && entry.size > 0) expected.push_back(entry.digest);
  for (const auto& [path, entry] : primary) {
    const std::string name = path.substr(path.rfind('/') + 1);
    EXPECT_TRUE(primaryName(name, entry.folder)) << path;
    if (!entry.folder && entry.size > 0) seen.push_back(entry.digest);
  }
  std::sort(expected.begin(), expected.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, expected);
}

std::string discName(const ::testing::TestParamInfo<Disc>& info) {
  std::string name;
  for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Discs, ImageReadBack, ::testing::ValuesIn(allDiscs()), discName);

// The largest file is left out: OwnReaderFindsTheDisc checks its size in every tree.
std::vector<Disc> smallDiscs() {
  auto discs = allDiscs();
  discs.erase(std::remove_if(discs.begin(), discs.end(), [](const Disc& d) { return d.name == "largest file"; }),
              discs.end());
  return discs;
}

INSTANTIATE_TEST_SUITE_P(Discs, JolietTree, ::testing::ValuesIn(smallDiscs()), discName);
INSTANTIATE_TEST_SUITE_P(Discs, PrimaryTree, ::testing::ValuesIn(smallDiscs()), discName);

std::string fileDigest(const Path& path) {
  ImageFile file(path, ImageFile::Mode::Read);
  Sha256 hash;
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint64_t at = 0;
  while (const std::size_t got = file.readAt(at, buffer.data(), buffer.size())) {
    hash.update(buffer.data(), got);
    at += got;
  }
  return hexText(hash.finish());
}

// The image of one disc is the same bytes wherever it is written: the Windows build under Wine
// passes this as the Linux one does, where every outside reader reads the same image (its digest
// below), so what they read is what Windows wrote.
TEST(ImageBytes, AreTheSameOnEveryPlatform) {
  EXPECT_EQ(fileDigest(writtenDisc(referenceDisc()).image), "f6aaee5b46e85caaa1e4dc4a4161e3b53460cca7e26755c7d02af9de14357a24");
}

}  // namespace
}  // namespace halvecor::test

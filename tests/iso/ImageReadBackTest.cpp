#include <gtest/gtest.h>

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
}

INSTANTIATE_TEST_SUITE_P(Discs, ImageReadBack, ::testing::ValuesIn(allDiscs()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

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
  EXPECT_EQ(fileDigest(writtenDisc(referenceDisc()).image), "88bcfd3db591b03ae3e50a461a3b64d977cc0660fd7835485e8678768167d6bf");
}

}  // namespace
}  // namespace halvecor::test

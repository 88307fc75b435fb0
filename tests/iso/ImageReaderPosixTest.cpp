// The reader on images another writer made: xorriso's, with a symbolic link, a tree deeper than
// eight levels and a long name. Skips, saying so, where xorriso is not installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ImageDiscs.h"
#include "iso/ImageReader.h"

namespace halvecor::test {
namespace {

TEST(ReaderOfOtherImages, FindsLinksDeepFoldersAndLongNames) {
  if (std::system("command -v xorriso >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xorriso is not installed (scripts/install-deps.sh installs it)";
  TempDir folder;
  const Path tree = folder / "tree";
  Path deep = tree;
  std::string deepPath;
  // Builds level1/.../level10, ten folders deep, past ISO 9660's eight levels. deepPath is the
  // same path in the '/' form the reader reports.
  for (int level = 1; level <= 10; ++level) {
    deep /= "level" + std::to_string(level);
    deepPath += (deepPath.empty() ? "" : "/") + std::string("level") + std::to_string(level);
  }
  std::filesystem::create_directories(deep);
  std::ofstream(deep / "deep.au") << "deep";
  // The name is 100 'l' characters plus ".au", 103 in all.
  const std::string longName = std::string(100, 'l') + ".au";
  std::ofstream(tree / longName) << "long";
  // The link's target does not exist; only its recorded target text is checked.
  std::filesystem::create_symlink("level1/target.au", tree / "link.au");

  const Path image = folder / "other.iso";
  // -R and -J write Rock Ridge and Joliet trees; the output is discarded, and ASSERT stops the
  // test if xorriso fails.
  const std::string command = "xorriso -as mkisofs -R -J -quiet -o '" + pathText(image) + "' '" + pathText(tree) +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  ImageFile source(image, ImageFile::Mode::Read);
  iso::ImageReader reader(source);
  EXPECT_EQ(reader.names(), iso::ImageReader::Names::RockRidge);
  std::map<std::string, iso::ImageEntry> found;
  for (const auto& entry : reader.entries()) found[entry.path] = entry;
  EXPECT_TRUE(reader.findings().empty());

  ASSERT_TRUE(found.count("link.au"));
  EXPECT_EQ(found["link.au"].kind, iso::ImageEntry::Kind::Link);
  EXPECT_EQ(found["link.au"].linkTarget, "level1/target.au");
  ASSERT_TRUE(found.count(deepPath + "/deep.au"));
  char bytes[8] = {};
  // Asks for 8 bytes but only 4 exist. The buffer was zeroed, so the string ends after them.
  EXPECT_EQ(reader.read(found[deepPath + "/deep.au"], 0, bytes, sizeof bytes), 4u);
  EXPECT_STREQ(bytes, "deep");
  ASSERT_TRUE(found.count(longName));
  EXPECT_EQ(found[longName].size, 4u);
}

}  // namespace
}  // namespace halvecor::test

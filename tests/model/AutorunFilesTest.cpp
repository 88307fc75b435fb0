#include <gtest/gtest.h>

#include <fstream>

#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct AutorunFilesTest : ::testing::Test {
  ModelHarness h;
  void SetUp() override { fs::create_directories(h.target); }
};

TEST_F(AutorunFilesTest, LabelsEveryFolderUnderTheTargetAndPassesOverTheRest) {
  for (const char* name :
       {"20120101 to 20120131", "20120201 to 20120229", ".20120401 to 20120430", "Photos", ".work"})
    fs::create_directories(h.target / name);
  ArchiveBuilder(h.target).any("plain.txt", 5).any(".hidden.txt", 5);
  // An existing file is replaced.
  ArchiveBuilder(h.target / "20120101 to 20120131").any("autorun.inf", 500);

  h.model.BtnMakeInfClick();

  EXPECT_EQ(h.view.statusBar, "Autorun.inf files created");
  EXPECT_EQ(readAll(h.target / "20120101 to 20120131" / "autorun.inf"),
            "[autorun]\r\nlabel=01/01/2012 to 01/31/2012\r\n");
  EXPECT_EQ(readAll(h.target / "20120201 to 20120229" / "autorun.inf"),
            "[autorun]\r\nlabel=02/01/2012 to 02/29/2012\r\n");
  EXPECT_EQ(readAll(h.target / "Photos" / "autorun.inf"), "[autorun]\r\nlabel=//Pho to //\r\n");
  // Dot-names are passed over: elsewhere than Windows they are also the hidden ones.
  EXPECT_FALSE(fs::exists(h.target / ".work" / "autorun.inf"));
  EXPECT_FALSE(fs::exists(h.target / ".20120401 to 20120430" / "autorun.inf"));
  EXPECT_EQ(fs::file_size(h.target / "plain.txt"), 5u);
  EXPECT_GE(h.view.pumps, 7) << "one pump per listed entry";
}

TEST_F(AutorunFilesTest, NothingToLabelSaysSo) {
  ArchiveBuilder(h.target).any("only-a-file.au", 5);
  h.model.BtnMakeInfClick();
  EXPECT_EQ(h.view.statusBar, "No autorun.inf files to make");

  fs::remove_all(h.target);
  EXPECT_FALSE(h.model.WriteAutorunFiles());
}

// A folder that cannot take the file: the error names the file and the reason, and the status bar
// keeps its text. The file's name is a link into a folder that does not exist.
TEST_F(AutorunFilesTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  fs::create_directories(h.target / "20120101 to 20120131");
  std::error_code linkError;
  fs::create_symlink(h.target / "no such folder" / "autorun.inf",
                     h.target / "20120101 to 20120131" / "autorun.inf", linkError);
  if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();
  h.view.setStatusBar("before");
  try {
    h.model.BtnMakeInfClick();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    const std::string prefix =
        "Cannot create file \"" + pathText(h.target / "20120101 to 20120131" / "autorun.inf") + "\". ";
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "the reason follows";
  }
  EXPECT_EQ(h.view.statusBar, "before");
}

}  // namespace
}  // namespace halvecor::test

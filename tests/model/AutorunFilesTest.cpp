#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const Path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(pathText(e.path().filename()));
  return names;
}

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct AutorunFilesTest : ::testing::Test {
  ModelHarness h;
  void SetUp() override { fs::create_directories(h.target); }
};

// Only a disc folder, by its name, is labelled: no label goes into any other folder (the archive's
// lines, a folder of photos).
TEST_F(AutorunFilesTest, LabelsEveryDiscFolderUnderTheTargetAndPassesOverTheRest) {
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
  EXPECT_FALSE(fs::exists(h.target / "Photos" / "autorun.inf"));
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

// A folder that cannot take the file (a failing disk here): the error names the file and the reason,
// and the status bar keeps its text.
TEST_F(AutorunFilesTest, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
  fs::create_directories(h.target / "20120101 to 20120131");
  h.files.fail = [](const FileCall& call) {
    return call.kind == FileCall::WriteNewFile && pathText(call.path).find("autorun.inf") != std::string::npos
               ? kIoError
               : 0;
  };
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
  EXPECT_EQ(namesIn(h.target / "20120101 to 20120131"), std::set<std::string>{}) << "nothing half written";
}

// A label is written whole or not at all: under a name of its own in the target (never in the
// finished disc, which does not list it), flushed, renamed into place, and the folder flushed after.
TEST_F(AutorunFilesTest, ALabelIsOnTheDiskBeforeAndAfterItTakesItsName) {
  const Path disc = h.target / "20120101 to 20120131", label = disc / "autorun.inf";
  fs::create_directories(disc);
  h.model.BtnMakeInfClick();
  std::vector<std::string> seen;
  for (const auto& call : h.files.calls()) {
    if (call.kind == FileCall::WriteNewFile && call.path.parent_path() == h.target && call.flushed)
      seen.push_back("flushed");
    if (call.kind == FileCall::Rename && call.to == label) seen.push_back("renamed");
    if (call.kind == FileCall::FlushFolder && call.path == disc) seen.push_back("folder");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"flushed", "renamed", "folder"}));
  EXPECT_EQ(readAll(label), "[autorun]\r\nlabel=01/01/2012 to 01/31/2012\r\n");
}

}  // namespace
}  // namespace halvecor::test

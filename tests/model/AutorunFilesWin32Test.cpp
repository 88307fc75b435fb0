#include <windows.h>

#include <gtest/gtest.h>

#include "support/ModelHarness.h"
#include "util/WinHandle.h"

namespace halvecor::test {
namespace {

// A label file another program holds open without sharing: the error names the file and the
// system's reason, and the status bar keeps its text.
TEST(AutorunFilesWin32, AFileHeldOpenByAnotherProgramIsAnErrorNamingIt) {
  ModelHarness h;
  const Path file = h.target / "20120101 to 20120131" / "autorun.inf";
  std::filesystem::create_directories(file.parent_path());
  const WinHandle held(
      CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held.valid());
  h.view.setStatusBar("before");
  try {
    h.model.BtnMakeInfClick();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    const std::string prefix = "Cannot create file \"" + pathText(file) + "\". ";
    EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
    EXPECT_GT(std::string(e.what()).size(), prefix.size()) << "the reason follows";
  }
  EXPECT_EQ(h.view.statusBar, "before");
}

}  // namespace
}  // namespace halvecor::test

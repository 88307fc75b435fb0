// The version resource compiled into every program of the project, read back through the system's
// version functions.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/OwnProgramWin32.h"
#include "support/TempDir.h"
#include "util/BuildVersion.h"
#include "util/VersionInfo.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;

using test::ownProgram;

// Reads the program's own resource: the full build version under FileVersion, its first three
// numbers from GetFileVersion, keys found in any letter case, and an unknown or empty key giving
// an empty string.
TEST(VersionInfoTest, TheProgramCarriesTheBuildVersionInItsFirstTranslation) {
  const Path self = ownProgram();
  const std::string full = build::kFileVersion;
  EXPECT_EQ(GetVersionString(self, "FileVersion"), full);
  const std::string three = GetFileVersion(self);
  EXPECT_EQ(three, cutFileVersion(full));
  EXPECT_EQ(std::count(three.begin(), three.end(), '.'), 2);
  EXPECT_EQ(GetVersionString(self, "CompanyName"), "Kestrum");
  EXPECT_EQ(GetVersionString(self, "fileversion"), full) << "keys are found in any letter case";
  EXPECT_EQ(GetVersionString(self, "NoSuchKey"), "");
  EXPECT_EQ(GetVersionString(self, ""), "");

  // The one translation: US English, the Western code page.
  DWORD ignored = 0;
  // The raw resource is read here with the system's own calls, apart from VersionInfo, to check
  // its translation table; a size of 0 would mean no resource.
  const DWORD size = GetFileVersionInfoSizeW(self.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<unsigned char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(self.c_str(), 0, size, info.data()));
  void* table = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &bytes));
  // Exactly one language and code-page pair of two WORDs, so lookups have only the one translation
  // to read.
  ASSERT_EQ(bytes, 2 * sizeof(WORD));
  WORD translation[2] = {};
  std::memcpy(translation, table, sizeof translation);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04E4);
}

// The Comments value is longer than twenty characters; GetVersionString gives back only its first
// twenty.
TEST(VersionInfoTest, ValuesAreCutToTwentyCharacters) {
  const std::string comments = GetVersionString(ownProgram(), "Comments");
  EXPECT_EQ(comments, "Disc-sized folders f");
}

TEST(VersionInfoTest, AFileWithoutAResourceGivesNothing) {
  test::TempDir dir;
  // The file starts like a program but carries no version resource.
  std::ofstream(dir / "plain.exe", std::ios::binary) << "MZ not a program";
  // The program's own copy in a folder with a non-ASCII name still reads.
  const Path copy = dir / pathFromText("Vers\xC3\xB6n \xE2\x98\x8E") / "Halvecor.exe";
  fs::create_directories(copy.parent_path());
  fs::copy_file(ownProgram(), copy);
  EXPECT_EQ(GetFileVersion(copy), cutFileVersion(build::kFileVersion));
  // A file without a resource, a folder, a missing file and an empty path each give an empty
  // string from both calls.
  for (const Path& file : {dir / "plain.exe", dir.path(), dir / "missing.exe", Path()}) {
    EXPECT_EQ(GetVersionString(file, "FileVersion"), "") << pathText(file);
    EXPECT_EQ(GetFileVersion(file), "") << pathText(file);
  }
}

}  // namespace
}  // namespace halvecor

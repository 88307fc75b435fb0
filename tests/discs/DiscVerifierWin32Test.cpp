// Discs as Windows stores them: beyond the old path limit, with names whose letter case changed, and
// with manifests that separate names with "\".
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DiscVerifierFixture.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// The "\\?\" form, which reaches paths of any length.
std::wstring extended(const Path& path) {
  return L"\\\\?\\" + path.lexically_normal().make_preferred().wstring();
}

TEST(DiscFilesWin32, NamesFoldCaseAndBackslashSeparates) {
  TempDir dir;
  const NameRules rules = platformDiscFiles().nameRules(dir.path());
  EXPECT_TRUE(rules.foldsCase);
  EXPECT_TRUE(rules.backslashSeparates);
  EXPECT_EQ(upperCaseName("Zentrale B\xc3\xbcro/0001.au"), "ZENTRALE B\xc3\x9cRO/0001.AU");
}

TEST(DiscVerifierWin32, DiscsBeyondThePathLimitAreReadWhole) {
  TempDir dir;
  makeDisc(dir / kDiscName, kFiles);
  const Path damaged = makeDisc(dir / "20120317 to 20120317", {{"Line01/20120317/c.au", 5000}});
  std::ofstream(damaged / "Line01/20120317/c.au", std::ios::app | std::ios::binary) << "x";
  // A target of more than 323 characters, and the discs moved into it.
  Path target = dir.path();
  for (int i = 0; target.wstring().size() < 330; ++i) {
    target /= std::wstring(60, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW(extended(target).c_str(), nullptr));
  }
  for (const Path name : {Path(kDiscName), Path("20120317 to 20120317")})
    ASSERT_TRUE(MoveFileExW(extended(dir / name).c_str(), extended(target / name).c_str(), 0));

  const auto discs = discFoldersIn(target);
  ASSERT_EQ(discs.size(), 2u);
  VerifyHooks hooks;
  const auto verdicts = verifyDiscs(discs, hooks);
  ASSERT_EQ(verdicts.size(), 2u);
  EXPECT_TRUE(verdicts[0].whole()) << ::testing::PrintToString(texts(verdicts[0]));
  EXPECT_EQ(verdicts[0].filesChecked, 3);
  EXPECT_EQ(texts(verdicts[1]), std::vector<std::string>{"changed: Line01/20120317/c.au"});
}

TEST(DiscVerifierWin32, NamesAreMatchedAsWindowsMatchesThem) {
  TempDir dir;
  const Path disc = makeDisc(dir / kDiscName, kFiles);
  // The same files to Windows, with another letter case.
  fs::rename(disc / kA, disc / "Line01/20120315/A.AU");
  fs::rename(disc / "Line02", disc / "LINE02");
  fs::rename(disc / "autorun.inf", disc / "AUTORUN.INF");
  auto verdict = verifyOne(disc);
  EXPECT_TRUE(verdict.whole()) << ::testing::PrintToString(texts(verdict));
  EXPECT_EQ(verdict.filesChecked, 3);

  // A manifest written by a Windows tool: "\" between names.
  std::string text = bytesOf(disc / "SHA256SUMS");
  std::replace(text.begin(), text.end(), '/', '\\');
  std::ofstream(disc / "SHA256SUMS", std::ios::binary | std::ios::trunc) << text;
  verdict = verifyOne(disc);
  EXPECT_TRUE(verdict.whole()) << ::testing::PrintToString(texts(verdict));
  EXPECT_EQ(verdict.filesChecked, 3);
}

}  // namespace
}  // namespace halvecor::test

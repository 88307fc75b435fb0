// Listing on Windows: hidden and system come from the attributes, and folders deeper than the old
// path limit list like any other.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DirectoryListerFixture.h"
#include "util/AppUtil.h"

namespace halvecor::test {
namespace {

// The "\\?\" form, which reaches paths of any length.
std::wstring extended(const Path& path) {
  // Normalising first matters because the "\\?\" prefix turns off Windows path parsing, so "."
  // steps and forward slashes would otherwise be taken literally.
  return L"\\\\?\\" + path.lexically_normal().make_preferred().wstring();
}

TEST_F(DirectoryListerTest, HiddenAndSystemComeFromTheAttributes) {
  tree.any("h.au", 1).any("s.au", 2).folder("HiddenDir");
  // SetFileAttributesW replaces all of an entry's attributes, so each file ends up with exactly
  // one of them, and the folder keeps its directory bit.
  SetFileAttributesW((dir / "h.au").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW((dir / "s.au").c_str(), FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesW((dir / "HiddenDir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  // If the system attribute did not stick, the file system cannot store attributes, so the test is
  // skipped rather than failed.
  if ((GetFileAttributesW((dir / "s.au").c_str()) & FILE_ATTRIBUTE_SYSTEM) == 0) {
    GTEST_SKIP() << "this file system keeps no attributes";
  }
  const auto entries = listAll(dir.path());
  // Hidden and system entries are still listed; only their flags mark them.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries.at("h.au").hidden);
  EXPECT_FALSE(entries.at("h.au").system);
  EXPECT_TRUE(entries.at("s.au").system);
  EXPECT_EQ(entries.at("s.au").size, 2);
  EXPECT_TRUE(entries.at("HiddenDir").hidden);
  EXPECT_TRUE(entries.at("HiddenDir").isDirectory);
  // The folder's name has no leading dot, yet the hidden attribute alone makes it not visible.
  EXPECT_FALSE(isVisibleFolder(dir / "HiddenDir"));
}

TEST_F(DirectoryListerTest, FoldersBeyondThePathLimitListWithTheirAttributes) {
  Path deep = dir.path();
  // Four levels of 80 characters add at least 324 characters, which pushes the path past MAX_PATH
  // (260). The folders can only be created through the extended form.
  for (int i = 0; i < 4; ++i) {
    deep /= std::wstring(80, static_cast<wchar_t>(L'a' + i));
    ASSERT_TRUE(CreateDirectoryW(extended(deep).c_str(), nullptr));
  }
  ASSERT_GT(deep.wstring().size(), static_cast<std::size_t>(MAX_PATH));
  for (const wchar_t* name : {L"Visible", L"Hidden", L"System"})
    ASSERT_TRUE(CreateDirectoryW(extended(deep / name).c_str(), nullptr));
  // CREATE_NEW fails if the file already exists, and the file is created with the hidden attribute
  // set from the start.
  const HANDLE file = CreateFileW(extended(deep / "call.au").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  // Five bytes, which the size check below expects.
  WriteFile(file, "12345", 5, &written, nullptr);
  CloseHandle(file);
  SetFileAttributesW(extended(deep / "Hidden").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW(extended(deep / "System").c_str(), FILE_ATTRIBUTE_SYSTEM);

  const auto entries = listAll(deep);
  // Four entries: call.au and the folders Visible, Hidden and System.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_TRUE(entries.at("call.au").hidden);
  EXPECT_EQ(entries.at("call.au").size, 5);
  EXPECT_TRUE(entries.at("Visible").isDirectory);
  EXPECT_TRUE(entries.at("Hidden").hidden);
  EXPECT_TRUE(entries.at("System").system);
  // The same folder named with forward slashes and a "." step.
  EXPECT_EQ(listAll(Path(deep.generic_wstring() + L"/.")).size(), 4u);

  EXPECT_TRUE(isVisibleFolder(deep));
  EXPECT_TRUE(isVisibleFolder(deep / "Visible"));
  EXPECT_FALSE(isVisibleFolder(deep / "Hidden"));
  EXPECT_FALSE(isVisibleFolder(deep / "System"));
  EXPECT_FALSE(isVisibleFolder(deep / "call.au"));
}

// Folders whose names the plain path rules would rewrite ("L3." read as "L3", "CON" as the console)
// list their own entries.
TEST_F(DirectoryListerTest, NamesThePathRulesWouldChangeListTheirOwnEntries) {
  // A real folder "L3" holds a file of its own. If "L3." were read as "L3", the listing below
  // would find not-this.au instead of 0001.au.
  tree.folder("L3").any("L3/not-this.au", 1);
  // The names are a trailing dot, a trailing space, a reserved device name, and a reserved name
  // with an extension. Each is created only through the extended form.
  for (const wchar_t* name : {L"L3.", L"L4 ", L"CON", L"aux.x"}) {
    const Path folder = dir / name;
    ASSERT_TRUE(CreateDirectoryW(extended(folder).c_str(), nullptr)) << pathText(folder);
    ASSERT_TRUE(CreateDirectoryW(extended(folder / "20120315").c_str(), nullptr)) << pathText(folder);
    const HANDLE file = CreateFileW(extended(folder / "20120315" / "0001.au").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(isVisibleFolder(folder)) << pathText(folder);
    EXPECT_TRUE(isVisibleFolder(folder / "20120315")) << pathText(folder);
    const auto entries = listAll(folder / "20120315");
    // Exactly one entry shows that the listing reached the named folder itself and not one the
    // path rules map it to.
    EXPECT_EQ(entries.size(), 1u) << pathText(folder);
    EXPECT_TRUE(entries.contains("0001.au")) << pathText(folder);
  }
  const auto lines = listAll(dir.path());
  // "L3" and "L3." must show up as separate entries of the parent folder.
  for (const char* name : {"L3", "L3.", "L4 ", "CON", "aux.x"}) EXPECT_TRUE(lines.contains(name)) << name;
  TAppUtil{}.DeleteFolder(dir.path(), false);  // names the temporary folder's own removal cannot take
}

}  // namespace
}  // namespace halvecor::test

// Paths as Windows has them: the long form every call goes through, the full path of a folder the
// operator gives, and folders made, found and removed under names Windows' path rules would change.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TempDir.h"
#include "util/Folders.h"
#include "util/FullPath.h"
#include "util/LongPath.h"
#include "util/SystemReason.h"

namespace halvecor {
namespace {

using test::TempDir;

std::wstring currentFolder() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  std::wstring folder(buffer, n);
  if (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

// The long form of a plain absolute path the way a test builds it.
std::wstring longOf(const std::wstring& plain) {
  return plain.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + plain.substr(2) : L"\\\\?\\" + plain;
}

TEST(LongPath, EveryFormBecomesTheLongFormWithItsNamesAsTheyAre) {
  struct Case {
    std::wstring given;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"C:\\arch\\L3.", L"\\\\?\\C:\\arch\\L3."},
      {L"C:\\arch\\L4 ", L"\\\\?\\C:\\arch\\L4 "},
      {L"C:\\arch\\CON", L"\\\\?\\C:\\arch\\CON"},
      {L"C:\\arch\\L1\\aux.au", L"\\\\?\\C:\\arch\\L1\\aux.au"},
      {L"C:/arch/L1/", L"\\\\?\\C:\\arch\\L1"},
      {L"C:\\arch\\.\\L1\\..\\L2\\\\x", L"\\\\?\\C:\\arch\\L2\\x"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"C:\\..", L"\\\\?\\C:\\"},
      {L"\\\\server\\share\\discs", L"\\\\?\\UNC\\server\\share\\discs"},
      {L"\\\\server\\share\\..\\..\\discs", L"\\\\?\\UNC\\server\\share\\discs"},
      {L"\\\\server\\share", L"\\\\?\\UNC\\server\\share\\"},
      {L"//server/share/discs/", L"\\\\?\\UNC\\server\\share\\discs"},
      {L"\\\\?\\T:\\discs ", L"\\\\?\\T:\\discs "},
      {L"\\\\?\\UNC\\server\\share\\x.", L"\\\\?\\UNC\\server\\share\\x."},
      {L"\\\\.\\T:\\", L"\\\\.\\T:\\"},
      {L"rel\\L3.", longOf(currentFolder()) + L"\\rel\\L3."},
  };
  for (const auto& c : cases) EXPECT_EQ(longPathW(Path(c.given)), c.expected) << pathText(Path(c.given));
}

TEST(LongPath, RootsAndPlainForms) {
  struct Case {
    std::wstring longPath;
    std::size_t root;
    std::wstring plain;
  };
  const std::vector<Case> cases = {
      {L"\\\\?\\C:\\", 7, L"C:\\"},
      {L"\\\\?\\C:\\discs", 7, L"C:\\discs"},
      {L"\\\\?\\UNC\\server\\share\\", 21, L"\\\\server\\share\\"},
      {L"\\\\?\\UNC\\server\\share\\discs", 21, L"\\\\server\\share\\discs"},
      {L"\\\\?\\UNC\\server\\share", 20, L"\\\\server\\share"},
      {L"\\\\.\\T:\\", 7, L"\\\\.\\T:\\"},
      {L"\\\\?\\Volume{0}\\discs", 14, L"\\\\?\\Volume{0}\\discs"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(longPathRootLength(c.longPath), c.root) << pathText(Path(c.longPath));
    EXPECT_EQ(plainPathW(c.longPath), c.plain) << pathText(Path(c.longPath));
  }
}

// What the operator gives is taken as Windows takes the same text everywhere: a network path stays
// one, the long forms stay as written, the last name loses its trailing spaces and dots, and a device
// name is the device.
TEST(FullPath, AFolderGivenIsTakenAsWindowsTakesIt) {
  struct Case {
    std::wstring given;
    std::wstring expected;
    bool device;
  };
  const std::wstring here = currentFolder();
  const std::vector<Case> cases = {
      {L"\\\\server\\share\\discs", L"\\\\server\\share\\discs", false},
      {L"\\\\?\\T:\\discs", L"\\\\?\\T:\\discs", false},
      {L"\\\\?\\UNC\\server\\share\\discs", L"\\\\?\\UNC\\server\\share\\discs", false},
      {L"T:\\tt ", L"T:\\tt", false},
      {L"T:\\discs.", L"T:\\discs", false},
      {L"T:/a/../discs/", L"T:\\discs\\", false},
      {L"discs", here + L"\\discs", false},
      {L"\\\\.\\T:\\", L"\\\\.\\T:\\", true},
      {L"T:\\x\\CON", L"\\\\.\\CON", true},
      {L"", L"", false},
  };
  for (const auto& c : cases) {
    const Path full = fullPath(Path(c.given));
    EXPECT_EQ(full.native(), c.expected) << pathText(Path(c.given));
    EXPECT_EQ(isDevicePath(full), c.device) << pathText(Path(c.given));
  }
}

// The archive may hold names the plain path rules rewrite: each is made, found and removed as itself,
// never as its neighbour without the dot or space.
TEST(FoldersWin32, NamesThePathRulesWouldChangeAreTakenAsTheyAre) {
  TempDir dir;
  const Path plain = dir / "L3";
  ASSERT_FALSE(createFolders(plain / "inner"));
  for (const wchar_t* name : {L"L3.", L"L4 ", L"CON", L"aux.au", L"nul.x"}) {
    const Path folder = dir / name / L"20120315";
    EXPECT_FALSE(createFolders(folder)) << pathText(folder);
    EXPECT_TRUE(DirectoryExists(folder)) << pathText(folder);
    EXPECT_TRUE(canBeFolder(folder / "more")) << pathText(folder);
    EXPECT_FALSE(removeEntry(folder)) << pathText(folder);
    EXPECT_FALSE(removeEntry(dir / name)) << pathText(folder);
    EXPECT_FALSE(DirectoryExists(dir / name)) << pathText(folder);
  }
  EXPECT_TRUE(DirectoryExists(plain / "inner")) << "the folder without the dot is another one";
}

TEST(FoldersWin32, WhatCannotBeAFolderSaysWhy) {
  TempDir dir;
  const HANDLE file = CreateFileW(longPathW(dir / "plain-file").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  const std::error_code underFile = createFolders(dir / "plain-file" / "discs");
  EXPECT_EQ(underFile, std::make_error_code(std::errc::not_a_directory));
  EXPECT_EQ(systemReason(underFile), "Not a directory");
  EXPECT_FALSE(canBeFolder(dir / "plain-file" / "discs"));
  for (const wchar_t* device : {L"\\\\.\\C:\\discs", L"\\\\.\\CON"}) {
    EXPECT_TRUE(createFolders(Path(device))) << pathText(Path(device));
    EXPECT_FALSE(canBeFolder(Path(device))) << pathText(Path(device));
    EXPECT_FALSE(ForceDirectories(Path(device))) << pathText(Path(device));
  }
}

}  // namespace
}  // namespace halvecor

// Deleting a folder tree through the shell: attributes that stop a plain delete, paths longer than
// the shell's buffer, and a deletion that is cut short.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"
#include "support/UnixLinkWin32.h"
#include "util/AppUtil.h"
#include "util/SystemReason.h"

namespace halvecor {
namespace {

using test::ArchiveBuilder;
using test::TempDir;

// The "\\?\" form, which reaches paths of any length.
std::wstring extended(const Path& path) {
  return L"\\\\?\\" + path.lexically_normal().make_preferred().wstring();
}

bool isThere(const Path& path) {
  return GetFileAttributesW(extended(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void setAttributes(const Path& path, DWORD attributes) {
  ASSERT_TRUE(SetFileAttributesW(extended(path).c_str(), attributes)) << pathText(path);
}

// Folders of long names below root, depth deep, with a small file at the bottom; returns the bottom
// folder. Made through the long form, so no path limit applies while building.
Path buildChain(const Path& root, int depth) {
  Path folder = root;
  for (int i = 0; i < depth; ++i) {
    folder /= std::wstring(100, static_cast<wchar_t>(L'a' + i));
    EXPECT_TRUE(CreateDirectoryW(extended(folder).c_str(), nullptr)) << i;
  }
  const HANDLE file = CreateFileW(extended(folder / "bottom.au").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  return folder;
}

TEST(DeleteFolderWin32, RemovesHiddenSystemAndReadOnlyEntries) {
  TempDir dir;
  const Path target = dir / "Discs";
  ArchiveBuilder(target)
      .file("Line 1", "20120315", "rec.au", 2048)
      .any("hidden.au", 10)
      .any("system.dat", 5)
      .any("read only.xml", 3)
      .any("all three.au", 4)
      .any("Hidden system folder/inner.au", 6)
      .any("Read-only folder/x.au", 7);
  setAttributes(target / "hidden.au", FILE_ATTRIBUTE_HIDDEN);
  setAttributes(target / "system.dat", FILE_ATTRIBUTE_SYSTEM);
  setAttributes(target / "read only.xml", FILE_ATTRIBUTE_READONLY);
  setAttributes(target / "all three.au",
                FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY);
  setAttributes(target / "Hidden system folder", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  setAttributes(target / "Read-only folder", FILE_ATTRIBUTE_READONLY);
  setAttributes(target, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY);
  ASSERT_NE(GetFileAttributesW(extended(target / "all three.au").c_str()) & FILE_ATTRIBUTE_SYSTEM, 0u)
      << "the file system keeps the attributes";

  EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false));
  EXPECT_FALSE(isThere(target));
  EXPECT_TRUE(isThere(dir.path()));
}

// The current folder for the life of the object: a fresh one holding one file, which no deletion
// elsewhere may touch.
class CanaryFolder {
 public:
  CanaryFolder() {
    ArchiveBuilder(dir_.path()).any("canary.au", 5);
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    old_.resize(size);
    old_.resize(GetCurrentDirectoryW(size, old_.data()));
    EXPECT_TRUE(SetCurrentDirectoryW(dir_.path().c_str()));
  }
  ~CanaryFolder() { SetCurrentDirectoryW(old_.c_str()); }
  CanaryFolder(const CanaryFolder&) = delete;
  CanaryFolder& operator=(const CanaryFolder&) = delete;
  bool untouched() const { return ArchiveBuilder::hasPattern(dir_ / "canary.au", 5); }

 private:
  TempDir dir_;
  std::wstring old_;
};

TEST(DeleteFolderWin32, RemovesTreesBeyondTheShellsPathLimit) {
  struct Case {
    const char* what;
    int depth;        // of the chain of 100-character names
    bool deleteLast;  // delete the chain's last folder (a long path itself) rather than its first
  };
  for (const auto& c : std::vector<Case>{{"entries below a short path", 4, false},
                                         {"the folder's own path", 4, true},
                                         {"one level", 1, false}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Path bottom = buildChain(dir.path(), c.depth);
    ArchiveBuilder(dir.path()).any("keep.au", 3);
    const Path target = c.deleteLast ? bottom : dir / std::wstring(100, L'a');
    if (c.depth > 2) {
      ASSERT_GT((bottom / "bottom.au").wstring().size(), static_cast<std::size_t>(MAX_PATH));
    }
    const CanaryFolder current;
    EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false));
    EXPECT_FALSE(isThere(target));
    EXPECT_TRUE(isThere(c.deleteLast ? bottom.parent_path() : dir / "keep.au"));
    EXPECT_TRUE(current.untouched()) << "the current folder was deleted in place of a long path";
  }
}

// A file that another program holds open, without letting it be deleted, cuts the deletion short:
// the caller is told which (and shows "Operation Aborted"); everything else may be gone.
TEST(DeleteFolderWin32, AFileHeldOpenCutsTheDeletionShort) {
  TempDir dir;
  const Path target = dir / "Discs";
  ArchiveBuilder(target)
      .file("Line 1", "20120315", "in use.au", 100)
      .file("Line 1", "20120316", "free.au", 10);
  const Path inUse = target / "Line 1" / "20120315" / "in use.au";
  const HANDLE held = CreateFileW(inUse.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const DeleteResult done = TAppUtil{}.DeleteFolder(target, false);
  CloseHandle(held);
  EXPECT_FALSE(done.complete);
  EXPECT_EQ(done.leftover, inUse);
  EXPECT_EQ(done.reason, systemReason(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(isThere(inUse));
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false)) << "once it is closed, the rest goes";
  EXPECT_FALSE(isThere(target));
}

// A Unix link (under Wine) to a folder elsewhere shows as a folder Windows cannot remove as a link:
// the deletion stops there, naming it, and that folder keeps what it holds, whether the link lies in
// the tree or is the folder given.
TEST(DeleteFolderWin32, AFolderThatIsReallyElsewhereIsNeverEmptied) {
  TempDir dir;
  const Path outside = dir / "outside";
  ArchiveBuilder(outside).any("keep/precious.au", 64);
  const Path target = dir / "Discs";
  ArchiveBuilder(target).file("Line 1", "20120315", "rec.au", 10);
  const Path link = target / "Line 1" / "linked";
  if (!test::makeUnixLink(outside, link)) GTEST_SKIP() << "no Unix links: the case needs Wine";
  for (const Path& folder : {target, link}) {
    const DeleteResult result = TAppUtil{}.DeleteFolder(folder, false);
    EXPECT_FALSE(result.complete) << pathText(folder);
    EXPECT_EQ(result.leftover, link) << pathText(folder);
    EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "keep" / "precious.au", 64)) << pathText(folder);
  }
  EXPECT_TRUE(ArchiveBuilder::hasPattern(target / "Line 1" / "20120315" / "rec.au", 10));
}

// Folders whose names the shell's path rules would read as others ("L3." as its neighbour "L3",
// "CON" as the console) go as themselves with what they hold, and the neighbour stays; so does a
// folder named in the long form, which the shell cannot take at all.
TEST(DeleteFolderWin32, NamesTheShellWouldMisreadGoAsThemselves) {
  for (const wchar_t* name : {L"L3.", L"L3 ", L"CON", L"aux.x"}) {
    for (const bool longForm : {false, true}) {
      const std::string what = pathText(Path(name)) + (longForm ? " (long form)" : "");
      TempDir dir;
      ArchiveBuilder(dir.path()).any("L3/keep.au", 3);
      const Path folder = dir / name;
      ASSERT_TRUE(CreateDirectoryW(extended(folder).c_str(), nullptr)) << what;
      for (const wchar_t* inner : {L"L4 ", L"nul.x"})
        ASSERT_TRUE(CreateDirectoryW(extended(folder / inner).c_str(), nullptr)) << what;
      const HANDLE file = CreateFileW(extended(folder / L"L4 " / L"aux.au").c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE) << what;
      CloseHandle(file);
      const CanaryFolder current;
      EXPECT_TRUE(TAppUtil{}.DeleteFolder(longForm ? Path(extended(folder)) : folder, false).complete) << what;
      EXPECT_FALSE(isThere(folder)) << what;
      EXPECT_TRUE(isThere(dir / "L3" / "keep.au")) << what << ": the neighbour stays";
      EXPECT_TRUE(current.untouched()) << what;
    }
  }
}

// A drive's or a share's root is never removed, in whichever form it is named. (Only names that
// cannot reach a real root of this machine are tried.)
TEST(DeleteFolderWin32, NoFormOfAShareRootIsRemoved) {
  for (const wchar_t* root : {L"\\\\server\\share", L"\\\\server\\share\\", L"//server/share/",
                              L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share\\", L"\\\\.\\Q:\\"})
    EXPECT_FALSE(TAppUtil{}.DeleteFolder(Path(root), false).complete) << pathText(Path(root));
}

}  // namespace
}  // namespace halvecor

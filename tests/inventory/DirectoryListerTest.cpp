#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"
#include "util/DirectoryLister.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::TempDir;

std::map<std::string, DirEntry> listAll(const Path& folder) {
  std::map<std::string, DirEntry> out;
  DirectoryLister lister(folder);
  while (auto e = lister.next()) out.emplace(pathText(e->name), *e);
  return out;
}

class DirectoryListerTest : public ::testing::Test {
 protected:
  TempDir dir;
  ArchiveBuilder tree{dir.path()};
};

struct Want {
  bool isDirectory;
  bool hidden;
  ByteCount size;
};

void expectListing(const Path& folder, const std::map<std::string, Want>& want) {
  const auto entries = listAll(folder);
  ASSERT_EQ(entries.size(), want.size());
  for (const auto& [name, w] : want) {
    const auto it = entries.find(name);
    ASSERT_NE(it, entries.end()) << name;
    EXPECT_EQ(it->second.isDirectory, w.isDirectory) << name;
    EXPECT_EQ(it->second.hidden, w.hidden) << name;
    EXPECT_EQ(it->second.size, w.size) << name;
    EXPECT_FALSE(it->second.system) << name;
  }
}

TEST_F(DirectoryListerTest, ListsEveryEntryWithTypeAndSize) {
  const std::string longName(255, 'n');
  tree.any("a.au", 5)
      .any("with  two blanks.xml", 7)
      .any(pathFromText("Zürich ☎ Notes.dat"), 11)
      .any("-dash (1) ~x", 2)
      .any(longName, 1)
      .any("Sub/inner.au", 100)
      .any("empty", 0);
  expectListing(dir.path(), {
                                {"a.au", {false, false, 5}},
                                {"with  two blanks.xml", {false, false, 7}},
                                {"Zürich ☎ Notes.dat", {false, false, 11}},
                                {"-dash (1) ~x", {false, false, 2}},
                                {longName, {false, false, 1}},
                                {"Sub", {true, false, 0}},
                                {"empty", {false, false, 0}},
                            });
}

#ifndef _WIN32
TEST_F(DirectoryListerTest, DotNamesAreHiddenAndLinksAreFollowed) {
  tree.any(".hidden.au", 3).any("star*? \\back", 2).any("Sub/inner.au", 100).any("a.au", 5).folder(".dot");
  fs::create_directory_symlink(dir / "Sub", dir / "LinkToSub");
  fs::create_symlink(dir / "a.au", dir / "LinkToFile");
  fs::create_symlink(dir / "gone", dir / "Dangling");
  expectListing(dir.path(), {
                                {".hidden.au", {false, true, 3}},
                                {"star*? \\back", {false, false, 2}},
                                {"Sub", {true, false, 0}},
                                {"a.au", {false, false, 5}},
                                {".dot", {true, true, 0}},
                                {"LinkToSub", {true, false, 0}},
                                {"LinkToFile", {false, false, 5}},
                                {"Dangling", {false, false, 0}},  // never a folder
                            });
}
#else
TEST_F(DirectoryListerTest, HiddenAndSystemComeFromTheAttributes) {
  tree.any("h.au", 1).any("s.au", 2).folder("HiddenDir");
  SetFileAttributesW((dir / "h.au").c_str(), FILE_ATTRIBUTE_HIDDEN);
  SetFileAttributesW((dir / "s.au").c_str(), FILE_ATTRIBUTE_SYSTEM);
  SetFileAttributesW((dir / "HiddenDir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
  if ((GetFileAttributesW((dir / "s.au").c_str()) & FILE_ATTRIBUTE_SYSTEM) == 0) {
    GTEST_SKIP() << "this file system keeps no attributes";
  }
  const auto entries = listAll(dir.path());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_TRUE(entries.at("h.au").hidden);
  EXPECT_FALSE(entries.at("h.au").system);
  EXPECT_TRUE(entries.at("s.au").system);
  EXPECT_EQ(entries.at("s.au").size, 2);
  EXPECT_TRUE(entries.at("HiddenDir").hidden);
  EXPECT_TRUE(entries.at("HiddenDir").isDirectory);
  EXPECT_FALSE(isVisibleFolder(dir / "HiddenDir"));
}
#endif

TEST_F(DirectoryListerTest, SizesBeyondFourGigabytesCountWhole) {
  const ByteCount big = (ByteCount{5} << 30) + 3;
  tree.sparse("L", "D", "big.au", big);
  const auto entries = listAll(dir / "L" / "D");
  ASSERT_EQ(entries.count("big.au"), 1u);
  EXPECT_EQ(entries.at("big.au").size, big);
}

TEST_F(DirectoryListerTest, ListsADeepFolderAndKeepsEndingAfterTheEnd) {
  Path deep = dir.path();
  for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  tree.any(deep.lexically_relative(dir.path()) / "x.au", 4);
  ASSERT_GT(deep.native().size(), 400u);

  DirectoryLister lister(deep);
  const auto first = lister.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->name, Path("x.au"));
  EXPECT_FALSE(lister.next().has_value());
  EXPECT_FALSE(lister.next().has_value());
}

TEST_F(DirectoryListerTest, WhatIsNoFolderListsNothing) {
  tree.any("file.au", 3);
  for (const Path& p : {dir / "missing", dir / "file.au", dir / "file.au" / "below", Path{}}) {
    DirectoryLister lister(p);
    EXPECT_FALSE(lister.next().has_value()) << pathText(p);
  }
}

TEST_F(DirectoryListerTest, VisibleFolderIsAnExistingFolderWithoutADotName) {
  tree.folder("Line 1").folder(".cache").folder(pathFromText("Zürich")).any("file", 1);
  struct Case {
    Path path;
    bool visible;
  };
  std::vector<Case> cases = {
      {dir / "Line 1", true},
      {dir / pathFromText("Zürich"), true},
      {dir / "Line 1" / "", true},
      {dir / "file", false},
      {dir / "missing", false},
      {dir / "file" / "x", false},
      {Path{}, false},
  };
#ifndef _WIN32
  fs::create_directory_symlink(dir / "Line 1", dir / "LinkToLine");
  fs::create_symlink(dir / "gone", dir / "Dangling");
  cases.push_back({dir / "LinkToLine", true});
  cases.push_back({dir / "Dangling", false});
  cases.push_back({dir / ".cache", false});
#endif
  for (const auto& c : cases) EXPECT_EQ(isVisibleFolder(c.path), c.visible) << pathText(c.path);
}

}  // namespace
}  // namespace halvecor

#include <gtest/gtest.h>

#include <map>
#include <string>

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

TEST_F(DirectoryListerTest, ListsEveryEntryWithTypeSizeAndHiddenFlag) {
  const std::string longName(255, 'n');
  tree.any("a.au", 5)
      .any(".hidden.au", 3)
      .any("with  two blanks.xml", 7)
      .any("Zürich ☎ Notes.dat", 11)
      .any("-dash *star? \\back", 2)
      .any(longName, 1)
      .any("Sub/inner.au", 100)
      .folder(".dot")
      .any("empty", 0);
  fs::create_directory_symlink(dir / "Sub", dir / "LinkToSub");
  fs::create_symlink(dir / "a.au", dir / "LinkToFile");
  fs::create_symlink(dir / "gone", dir / "Dangling");

  const auto entries = listAll(dir.path());

  struct Want {
    bool isDirectory, hidden;
    ByteCount size;
  };
  const std::map<std::string, Want> want = {
      {"a.au", {false, false, 5}},
      {".hidden.au", {false, true, 3}},
      {"with  two blanks.xml", {false, false, 7}},
      {"Zürich ☎ Notes.dat", {false, false, 11}},
      {"-dash *star? \\back", {false, false, 2}},
      {longName, {false, false, 1}},
      {"Sub", {true, false, 0}},
      {".dot", {true, true, 0}},
      {"empty", {false, false, 0}},
      {"LinkToSub", {true, false, 0}},  // a link is followed
      {"LinkToFile", {false, false, 5}},
      {"Dangling", {false, false, 0}},  // never a folder
  };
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
  tree.folder("Line 1").folder(".cache").folder("Zürich").any("file", 1);
  fs::create_directory_symlink(dir / "Line 1", dir / "LinkToLine");
  fs::create_symlink(dir / "gone", dir / "Dangling");

  const struct {
    Path path;
    bool visible;
  } cases[] = {
      {dir / "Line 1", true},     {dir / "Zürich", true},    {dir / "Line 1" / "", true},
      {dir / "LinkToLine", true}, {dir / ".cache", false},   {dir / "file", false},
      {dir / "missing", false},   {dir / "Dangling", false}, {Path{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(isVisibleFolder(c.path), c.visible) << pathText(c.path);
}

}  // namespace
}  // namespace halvecor

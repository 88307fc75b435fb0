/*
 * Tests DirectoryLister and isVisibleFolder against real entries that the fixture's tree helper
 * creates under the temporary folder dir. The tests call a lister's next() until it returns an
 * empty optional, and check that later calls stay empty. Whole listings are compared by name
 * against expected flags and sizes through expectListing and listAll. Paths that are not folders
 * must list nothing.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DirectoryListerFixture.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::DirectoryListerTest;
using test::expectListing;
using test::listAll;
using test::TempDir;

TEST_F(DirectoryListerTest, ListsEveryEntryWithTypeAndSize) {
  // A single name of 255 characters; the listing must return it whole.
  const std::string longName(255, 'n');
  tree.any("a.au", 5)
      .any("with  two blanks.xml", 7)
      .any(pathFromText("Zürich ☎ Notes.dat"), 11)
      .any("-dash (1) ~x", 2)
      .any(longName, 1)
      .any("Sub/inner.au", 100)
      .any("empty", 0);
  // Creating "Sub/inner.au" also creates the folder Sub. Only Sub appears here, with size 0, so
  // the listing does not descend into subfolders.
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

TEST_F(DirectoryListerTest, SizesBeyondFourGigabytesCountWhole) {
  // 5 << 30 is 5368709120, so big is 5368709123. Kept in 32 bits it would wrap to 1073741827,
  // which would fail the check below.
  const ByteCount big = (ByteCount{5} << 30) + 3;
  tree.sparse("L", "D", "big.au", big);
  const auto entries = listAll(dir / "L" / "D");
  ASSERT_EQ(entries.count("big.au"), 1u);
  EXPECT_EQ(entries.at("big.au").size, big);
}

// Each of the 12 levels adds 40 characters plus a separator, so deep is at least 492 characters
// longer than dir.
TEST_F(DirectoryListerTest, ListsADeepFolderAndKeepsEndingAfterTheEnd) {
  Path deep = dir.path();
  for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
  tree.any(deep.lexically_relative(dir.path()) / "x.au", 4);
  ASSERT_GT(deep.native().size(), 400u);

  DirectoryLister lister(deep);
  const auto first = lister.next();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->name, Path("x.au"));
  // The second empty result shows that next() stays empty once the end is reached, rather than
  // starting over or failing.
  EXPECT_FALSE(lister.next().has_value());
  EXPECT_FALSE(lister.next().has_value());
}

TEST_F(DirectoryListerTest, WhatIsNoFolderListsNothing) {
  tree.any("file.au", 3);
  // A missing path, a plain file, a path below a file and an empty path must each give an empty
  // first result from next().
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
  // A link to a folder counts as visible, but a link whose target is gone does not. These links
  // and the dot-named case are checked only outside Windows.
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

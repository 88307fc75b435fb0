/*
 * Shared helpers for the DirectoryLister tests. listAll reads a lister to its end and keys each
 * entry by its name. expectListing then demands the same number of entries as expected, and the
 * expected kind, hidden flag and size for each one. No entry may carry the system flag.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"
#include "util/DirectoryLister.h"

namespace halvecor::test {

inline std::map<std::string, DirEntry> listAll(const Path& folder) {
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

inline void expectListing(const Path& folder, const std::map<std::string, Want>& want) {
  const auto entries = listAll(folder);
  // Comparing counts first makes an unexpected extra entry fail even when every wanted name is
  // found.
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

}  // namespace halvecor::test

// Deleting a folder tree on POSIX: links, trees deeper than any path, entries that cannot go.
#include "util/AppUtil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "DeleteTree.h"
#include "support/ArchiveBuilder.h"
#include "support/PrivateMounts.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

namespace fs = std::filesystem;
using test::ArchiveBuilder;
using test::buildTree;
using test::isThere;
using test::TempDir;

// A chain of folders below root, each named name, built with paths relative to open folders so the
// whole may be longer than any path the system takes; a file at the bottom. Returns the depth.
int buildDeepChain(const Path& root, const std::string& name, std::size_t totalBytes) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  int depth = 0;
  for (std::size_t bytes = 0; bytes < totalBytes; bytes += name.size() + 1, ++depth) {
    EXPECT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    EXPECT_GE(next, 0);
    close(fd);
    fd = next;
  }
  const int file = openat(fd, "bottom.au", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(file, 0);
  EXPECT_EQ(write(file, "x", 1), 1);
  close(file);
  close(fd);
  return depth;
}

TEST(DeleteFolderTest, NeverFollowsALinkOutOfTheTree) {
  TempDir dir;
  const Path outside = dir / "outside";
  ArchiveBuilder(outside).any("keep/precious.au", 64).any("single.xml", 8);
  const Path target = dir / "target";
  buildTree(target);
  fs::create_directory_symlink(outside / "keep", target / "Line 1" / "link to folder");
  fs::create_symlink(outside / "single.xml", target / "link to file");
  fs::create_directory_symlink(outside, target / "empty" / "link to parent of outside");
  fs::create_symlink(dir / "nowhere", target / "dangling");

  EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false));
  EXPECT_FALSE(isThere(target));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "keep" / "precious.au", 64));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(outside / "single.xml", 8));
}

TEST(DeleteFolderTest, ALinkGivenAsTheFolderIsRemovedNotItsTarget) {
  TempDir dir;
  ArchiveBuilder(dir / "real").any("a.au", 16);
  fs::create_directory_symlink(dir / "real", dir / "link");
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(dir / "link", false));
  EXPECT_FALSE(isThere(dir / "link"));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dir / "real" / "a.au", 16));
}

// Lowers the limit of open files for one test and puts it back.
class ScopedFileLimit {
 public:
  explicit ScopedFileLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = soft;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~ScopedFileLimit() { setrlimit(RLIMIT_NOFILE, &old_); }
  ScopedFileLimit(const ScopedFileLimit&) = delete;
  ScopedFileLimit& operator=(const ScopedFileLimit&) = delete;

 private:
  rlimit old_{};
};

TEST(DeleteFolderTest, RemovesTreesDeeperThanAnyPath) {
  struct Case {
    const char* what;
    std::string name;
    std::size_t bytes;
  };
  const std::vector<Case> cases = {
      {"long names", std::string(250, 'n'), 3 * 4096},
      // More levels than open files allowed below, so a walk holding one per level fails.
      {"many levels", "d", 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Path target = dir / "deep";
    fs::create_directory(target);
    buildDeepChain(target, c.name, c.bytes);
    ArchiveBuilder(target).any("top.au", 10);
    {
      const ScopedFileLimit limit(64);
      EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false));
    }
    EXPECT_FALSE(isThere(target));
  }
}

// Whether root/name/name/... depth levels deep is there, reached without any long path.
bool chainExists(const Path& root, const std::string& name, int depth) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int i = 0; i < depth && fd >= 0; ++i) {
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  if (fd < 0) return false;
  close(fd);
  return true;
}

TEST(DeleteFolderTest, ALongPathToTheFolderItself) {
  TempDir dir;
  const std::string name(200, 'p');
  const int depth = buildDeepChain(dir.path(), name, 4500);
  std::string relative;
  for (int i = 0; i < depth; ++i) relative += name + "/";
  // The folder to delete is the last of the chain, named by a path longer than the system's limit.
  const Path target = dir.path() / relative;
  ASSERT_GT(pathText(target).size(), 4096u);
  ASSERT_TRUE(chainExists(dir.path(), name, depth));
  EXPECT_TRUE(TAppUtil{}.DeleteFolder(target, false));
  EXPECT_FALSE(chainExists(dir.path(), name, depth));
  EXPECT_TRUE(chainExists(dir.path(), name, depth - 1));
}

TEST(DeleteFolderTest, WhatCannotBeRemovedIsReported) {
  // Entries of the kernel's process folder can never be unlinked, whoever asks: the first is named.
  const DeleteResult result = TAppUtil{}.DeleteFolder("/proc/self/fdinfo", false);
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.leftover.parent_path(), Path("/proc/self/fdinfo"));
  EXPECT_FALSE(result.reason.empty());
}

// Another file system, or a folder mounted from elsewhere, beneath the folder deleted or given as it:
// the deletion never goes into it (what is there stays) and ends cut short, naming it.
TEST(DeleteFolderTest, NeverGoesIntoAMount) {
  if (!test::privateMounts()) GTEST_SKIP() << test::kNoPrivateMounts;
  struct Case {
    const char* what;
    bool bind;            // a folder mounted from elsewhere, else a file system of its own
    bool deleteTheMount;  // the folder given is the mount itself, else the folder holding it
  };
  for (const auto& c : std::vector<Case>{{"a file system inside", false, false},
                                         {"a folder mounted inside", true, false},
                                         {"the mount itself", false, true},
                                         {"a folder mounted there itself", true, true}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Path target = dir / "target", at = target / "old" / "mounted", outside = dir / "outside";
    buildTree(target);
    std::filesystem::create_directories(at);
    std::filesystem::create_directories(outside);
    const test::Mounted mount = c.bind ? test::Mounted::bind(outside, at) : test::Mounted::tmpfs(at);
    ASSERT_TRUE(mount.ok());
    ArchiveBuilder(at).any("kept/precious.au", 64);

    const DeleteResult result = TAppUtil{}.DeleteFolder(c.deleteTheMount ? at : target, false);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.leftover, at);
    EXPECT_NE(result.reason.find("Another file system is mounted there"), std::string::npos) << result.reason;
    EXPECT_TRUE(ArchiveBuilder::hasPattern(at / "kept" / "precious.au", 64));
  }
}

}  // namespace
}  // namespace halvecor

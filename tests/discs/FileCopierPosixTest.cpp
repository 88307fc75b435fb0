#include "discs/FileCopier.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include <algorithm>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "CopierFixture.h"
#include "discs/DiscDigests.h"
#include "support/ArchiveBuilder.h"
#include "support/FolderSnapshot.h"

namespace halvecor::test {
namespace {

void setMtime(const Path& file, timespec when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

timespec mtimeOf(const Path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mtim;
}

// A file of size bytes that holds the runs given (offset, bytes) and holes everywhere else.
void writeSparseFile(const Path& file, ByteCount size,
                     const std::vector<std::pair<ByteCount, std::string>>& runs) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  for (const auto& [offset, bytes] : runs)
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

using FileCopierPosix = FileCopierTest;

// A sparse file past 4 GiB: every byte count and offset must be 64-bit. Holes are kept holes, so
// the test writes little to the disk.
TEST_F(FileCopierPosix, CopiesAFileLargerThanFourGibibytesWhole) {
  const Path from = src / "big.au", to = dst / "big.au";
  const ByteCount size = (ByteCount{4} << 30) + (ByteCount{3} << 20) + 5;
  const std::vector<std::pair<ByteCount, std::string>> marks = {{0, "start"},
                                                                {(ByteCount{1} << 31) - 3, "across 2 GiB"},
                                                                {(ByteCount{1} << 32) + 7, "past 4 GiB"},
                                                                {size - 4, "end!"}};
  writeSparseFile(from, size, marks);

  copier.copy(from, to, log);

  EXPECT_EQ(std::filesystem::file_size(to), static_cast<std::uintmax_t>(size));
  const int fd = ::open(to.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  for (const auto& [offset, text] : marks) {
    std::string got(text.size(), '?');
    ASSERT_EQ(::pread(fd, got.data(), got.size(), offset), static_cast<ssize_t>(got.size()));
    EXPECT_EQ(got, text) << "at " << offset;
  }
  char hole[4] = {1, 1, 1, 1};
  ASSERT_EQ(::pread(fd, hole, sizeof hole, ByteCount{3} << 30), 4);
  EXPECT_EQ(std::string(hole, 4), std::string(4, '\0'));
  ::close(fd);
  EXPECT_EQ(log.events.front(), "open " + std::to_string(size));
  EXPECT_EQ(log.progressValues.back(), size);
}

// With checksums, a sparse file keeps its holes too, and its digest is that of every byte it reads as,
// the holes' zeros included: a hole between two runs of data, and one at the end.
TEST_F(FileCopierPosix, ASparseFileCopiedWithItsDigestKeepsItsHoles) {
  const Path from = src / "sparse.au", to = dst / "sparse.au";
  const ByteCount size = ByteCount{40} << 20;
  // Two runs of data of a little more than 1 MiB each, the second 20 MiB in.
  std::vector<std::pair<ByteCount, std::string>> runs;
  std::string content(static_cast<std::size_t>(size), '\0');
  for (const ByteCount start : {ByteCount{0}, ByteCount{20} << 20}) {
    std::string run((std::size_t{1} << 20) + 5, '\0');
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<char>(i % 251 + 1);
    content.replace(static_cast<std::size_t>(start), run.size(), run);
    runs.emplace_back(start, std::move(run));
  }
  writeSparseFile(from, size, runs);
  DiscDigests digests;
  copier.copy(from, to, log, FileCopier::kSizeUnknown, &digests);

  EXPECT_TRUE(bytesOf(to) == content);
  Sha256 hash;
  hash.update(content);
  const auto made = digests.finish([] { return true; });
  ASSERT_TRUE(made);
  EXPECT_EQ(made->size(), 1u);
  EXPECT_EQ(hexText(made->front()), hexText(hash.finish()));
  struct stat source {
  }, copy{};
  ASSERT_EQ(::stat(from.c_str(), &source), 0);
  ASSERT_EQ(::stat(to.c_str(), &copy), 0);
  // Where the file system keeps holes at all.
  if (source.st_blocks * 512 < size / 2) EXPECT_LT(copy.st_blocks * 512, size / 2);
}

// The system's own reasons follow the file's name.
TEST_F(FileCopierPosix, ErrorsGiveTheSystemsReason) {
  const Path missing = src / "gone.au";
  try {
    copier.copy(missing, dst / "gone.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + pathText(missing) + "\". No such file or directory");
  }
  ArchiveBuilder::writePatternFile(src / "c.au", 10);
  ArchiveBuilder::writePatternFile(dst / "plain", 10);
  const Path under = dst / "plain" / "c.au";
  try {
    copier.copy(src / "c.au", under, log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + pathText(under) + "\". Not a directory");
  }
}

TEST_F(FileCopierPosix, CarriesTheLastWriteTimeOverToTheNanosecond) {
  ArchiveBuilder::writePatternFile(src / "t.au", 10);
  setMtime(src / "t.au", {1331812345, 123456789});
  copier.copy(src / "t.au", dst / "t.au", log);
  const auto when = mtimeOf(dst / "t.au");
  EXPECT_EQ(when.tv_sec, 1331812345);
  EXPECT_EQ(when.tv_nsec, 123456789);
}

// Runs work in a child process, so a limit it sets stays there, with the signal of a file grown past
// its limit ignored; returns the text work gave back, none when the child did not end normally.
std::optional<std::string> inChild(const std::function<std::string()>& work) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string report = work();
    (void)!::write(fds[1], report.data(), report.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string report;
  char buf[512];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return std::nullopt;
  return report;
}

// A destination that can take only part of the file (a full disk, a file-size limit): the copy is an
// error naming the destination, and what was on the destination before stays whole. The limit is set
// in a child process, so the test program keeps its own.
TEST_F(FileCopierPosix, AWriteThatFailsPartWayLeavesNoPartialFile) {
  const Path from = src / "d.au", to = dst / "d.au";
  ArchiveBuilder::writePatternFile(from, ByteCount{3} << 20);
  ArchiveBuilder::writePatternFile(to, 777);
  const auto report = inChild([&] {
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string text = "no error";
    EventLog childLog;
    try {
      copier.copy(from, to, childLog);
    } catch (const CopyError& e) {
      text = e.what();
    }
    return text + "|" + childLog.events.back();
  });
  ASSERT_TRUE(report.has_value());

  EXPECT_EQ(*report, "Cannot write file \"" + pathText(to) + "\". File too large|after");
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"d.au"});
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 777));
}

// A small file is hashed on the caller's thread: a copy whose write fails after its bytes were hashed
// must leave nothing of them in the digest of the next file. The file-size limit is set in a child.
TEST_F(FileCopierPosix, ADigestAfterAFailedSmallCopyIsTheNextFilesOwn) {
  ArchiveBuilder::writePatternFile(src / "a.au", 5000);
  ArchiveBuilder::writePatternFile(src / "b.au", 3000);
  const auto report = inChild([&] {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit low{1000, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &low);
    std::string text;
    DiscDigests digests;
    EventLog childLog;
    try {
      copier.copy(src / "a.au", dst / "a.au", childLog, 5000, &digests);
      text = "no error|";
    } catch (const CopyError&) {
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      copier.copy(src / "b.au", dst / "b.au", childLog, 3000, &digests);
      const auto made = digests.finish([] { return true; });
      for (const auto& digest : made.value()) text += hexText(digest);
    } catch (const CopyError& e) {
      text += e.what();
    }
    return text;
  });
  ASSERT_TRUE(report.has_value());

  Sha256 hash;
  hash.update(bytesOf(src / "b.au"));
  EXPECT_EQ(*report, hexText(hash.finish()));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"b.au"});
}

// A source that gives other bytes than its size promised (a file written to while it is copied; here
// a file of the system whose size reads 0) is not taken as a whole copy.
TEST_F(FileCopierPosix, ASourceThatDoesNotMatchItsSizeIsAnError) {
  const Path from = "/proc/self/status";
  if (!std::filesystem::exists(from)) GTEST_SKIP() << "no /proc here";
  try {
    copier.copy(from, dst / "status", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot copy file \"" + pathText(from) + "\". It changed while it was being copied.");
    EXPECT_FALSE(e.outOfSpace());
  }
  EXPECT_TRUE(namesIn(dst).empty());
}

}  // namespace
}  // namespace halvecor::test

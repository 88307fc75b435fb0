#include "build/FileCopier.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "support/ArchiveBuilder.h"
#include "support/TempDir.h"

namespace halvecor::test {
namespace {

// Records the copier's events in order: "open <size>", "progress", "pump", "after".
class EventLog : public CopyEvents {
 public:
  std::vector<std::string> events;
  std::vector<ByteCount> progressValues;
  std::function<void()> onPump;

  void beforeOpen(ByteCount size) override { events.push_back("open " + std::to_string(size)); }
  void progress(ByteCount bytesCopied) override {
    events.push_back("progress");
    progressValues.push_back(bytesCopied);
  }
  void afterCopy() override { events.push_back("after"); }
  void pump() override {
    events.push_back("pump");
    if (onPump) onPump();
  }

  // Whether the events are: the open (when given), then progress and pumps, at least one pump, and
  // the end event last.
  bool inOrder(const std::string& open) const {
    if (events.size() < 2 || events.back() != "after") return false;
    std::size_t i = 0;
    if (!open.empty() && events[i++] != open) return false;
    bool pumped = false;
    for (; i + 1 < events.size(); ++i) {
      if (events[i] == "pump")
        pumped = true;
      else if (events[i] != "progress")
        return false;
    }
    return pumped;
  }
};

std::set<std::string> namesIn(const Path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.insert(pathText(e.path().filename()));
  return names;
}

void setMtime(const Path& file, timespec when) {
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

timespec mtimeOf(const Path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return st.st_mtim;
}

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class FileCopierTest : public ::testing::Test {
 protected:
  TempDir dir;
  Path src = dir / "src";
  Path dst = dir / "dst";
  FileCopier copier;
  EventLog log;

  void SetUp() override {
    std::filesystem::create_directories(src);
    std::filesystem::create_directories(dst);
  }
};

// Sizes around the chunk of the copy, and none at all.
class FileCopierSizes : public FileCopierTest, public ::testing::WithParamInterface<ByteCount> {};

TEST_P(FileCopierSizes, CopiesBytesAndLastWriteTimeExactlyWithEventsInOrder) {
  const ByteCount size = GetParam();
  const Path from = src / "a.au", to = dst / "a.au";
  ArchiveBuilder::writePatternFile(from, size);
  setMtime(from, {1331812345, 123456789});

  copier.copy(from, to, log);

  // The pattern is seeded by the file name, which both share.
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, size));
  const auto when = mtimeOf(to);
  EXPECT_EQ(when.tv_sec, 1331812345);
  EXPECT_EQ(when.tv_nsec, 123456789);
  EXPECT_TRUE(log.inOrder("open " + std::to_string(size)));
  ASSERT_FALSE(log.progressValues.empty());
  EXPECT_TRUE(std::is_sorted(log.progressValues.begin(), log.progressValues.end()));
  EXPECT_EQ(log.progressValues.back(), size);
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"a.au"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileCopierSizes,
                         ::testing::Values(ByteCount{0}, ByteCount{1}, ByteCount{20480},
                                           (ByteCount{1} << 20) - 1, (ByteCount{3} << 20) + 17));

TEST_F(FileCopierTest, ReplacesAnExistingDestination) {
  ArchiveBuilder::writePatternFile(src / "b.au", 1000);
  ArchiveBuilder::writePatternFile(dst / "b.au", 5000);
  copier.copy(src / "b.au", dst / "b.au", log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / "b.au", 1000));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"b.au"});
}

// A sparse file past 4 GiB: every byte count and offset must be 64-bit. Holes are kept holes, so
// the test writes little to the disk.
TEST_F(FileCopierTest, CopiesAFileLargerThanFourGibibytesWhole) {
  const Path from = src / "big.au", to = dst / "big.au";
  const ByteCount size = (ByteCount{4} << 30) + (ByteCount{3} << 20) + 5;
  const std::vector<std::pair<ByteCount, std::string>> marks = {{0, "start"},
                                                                {(ByteCount{1} << 31) - 3, "across 2 GiB"},
                                                                {(ByteCount{1} << 32) + 7, "past 4 GiB"},
                                                                {size - 4, "end!"}};
  {
    const int fd = ::open(from.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    for (const auto& [offset, text] : marks)
      ASSERT_EQ(::pwrite(fd, text.data(), text.size(), offset), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }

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

TEST_F(FileCopierTest, MissingSourceIsAnOpenErrorAndEndsTheCopy) {
  const Path from = src / "gone.au";
  try {
    copier.copy(from, dst / "gone.au", log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + pathText(from) + "\". No such file or directory");
  }
  EXPECT_TRUE(log.inOrder(""));
  EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "progress"), 0);
  EXPECT_TRUE(namesIn(dst).empty());
}

TEST_F(FileCopierTest, AFolderIsNotCopiedAsAFile) {
  std::filesystem::create_directories(src / "x.au");
  EXPECT_THROW(copier.copy(src / "x.au", dst / "x.au", log), CopyError);
  EXPECT_TRUE(namesIn(dst).empty());
}

TEST_F(FileCopierTest, DestinationUnderARegularFileIsACreateError) {
  ArchiveBuilder::writePatternFile(src / "c.au", 10);
  ArchiveBuilder::writePatternFile(dst / "plain", 10);
  const Path to = dst / "plain" / "c.au";
  try {
    copier.copy(src / "c.au", to, log);
    FAIL() << "no error";
  } catch (const CopyError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + pathText(to) + "\". Not a directory");
  }
  EXPECT_TRUE(log.inOrder("open 10"));
}

// A destination that can take only part of the file (a full disk, a file-size limit): the copy is an
// error naming the destination, and what was on the destination before stays whole. The limit is set
// in a child process, so the test program keeps its own.
TEST_F(FileCopierTest, AWriteThatFailsPartWayLeavesNoPartialFile) {
  const Path from = src / "d.au", to = dst / "d.au";
  ArchiveBuilder::writePatternFile(from, ByteCount{3} << 20);
  ArchiveBuilder::writePatternFile(to, 777);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string report = "no error";
    EventLog childLog;
    try {
      copier.copy(from, to, childLog);
    } catch (const CopyError& e) {
      report = e.what();
    }
    report += "|" + childLog.events.back();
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
  ASSERT_TRUE(WIFEXITED(status));

  EXPECT_EQ(report, "Cannot write file \"" + pathText(to) + "\". File too large|after");
  EXPECT_EQ(namesIn(dst), std::set<std::string>{"d.au"});
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 777));
}

// An event of the caller that fails (an error inside the window's pump) gives the copy up: the error
// goes on to the caller, the copy still ends with its end event, and no partial file stays (the copy
// may have been whole by then; a whole copy may stay).
TEST_F(FileCopierTest, AFailingEventGivesTheCopyUpCleanly) {
  const ByteCount size = ByteCount{32} << 20;
  ArchiveBuilder::writePatternFile(src / "e.au", size);
  log.onPump = [] { throw std::runtime_error("pump failed"); };
  EXPECT_THROW(copier.copy(src / "e.au", dst / "e.au", log), std::runtime_error);
  EXPECT_EQ(log.events.back(), "after");
  const auto left = namesIn(dst);
  EXPECT_TRUE(left.empty() ||
              (left == std::set<std::string>{"e.au"} && ArchiveBuilder::hasPattern(dst / "e.au", size)));
}

TEST_F(FileCopierTest, NamesWithSpacesAndNonAsciiLettersCopy) {
  const Path from = src / pathFromText("Büro Anruf 1.au"), to = dst / pathFromText("Büro Anruf 1.au");
  ArchiveBuilder::writePatternFile(from, 4096);
  copier.copy(from, to, log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(to, 4096));
}

TEST_F(FileCopierTest, AVeryLongNameStillCopiesThroughAPartialName) {
  const std::string name = std::string(250, 'n') + ".au";
  ArchiveBuilder::writePatternFile(src / name, 100);
  copier.copy(src / name, dst / name, log);
  EXPECT_TRUE(ArchiveBuilder::hasPattern(dst / name, 100));
  EXPECT_EQ(namesIn(dst), std::set<std::string>{name});
}

}  // namespace
}  // namespace halvecor::test

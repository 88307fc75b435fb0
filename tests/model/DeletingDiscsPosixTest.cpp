// A delete cut short by a file that will not go (immutable, on a file system that has the flag):
// no folder under a disc's name is left without its being-made mark.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "discs/DiscMark.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// Sets or clears the immutable flag of file; false where the file system or the user cannot.
bool setImmutable(const Path& file, bool on) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (ok) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return ok;
}

struct Immutable {
  Path file;
  bool set;
  explicit Immutable(Path f) : file(std::move(f)), set(setImmutable(file, true)) {}
  ~Immutable() {
    if (set) setImmutable(file, false);
  }
};

TEST(DeletingDiscsPosix, ADeleteCutShortLeavesNoDiscWithoutItsMark) {
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.params.ImagesToMake = 1;
  m.params.GbPerImage = 4.3;
  h.archive.file("Line01", "20120315", "a.au", 100);
  const Path unfinished = h.target / "20120315 to 20120316";
  ArchiveBuilder(unfinished).file("Line01", "20120315", "a.au", 40).file("Line01", "20120316", "b.au", 40);
  markBeingMade(unfinished);
  const Immutable stuck(unfinished / "Line01" / "20120316" / "b.au");
  if (!stuck.set) GTEST_SKIP() << "no immutable files here (needs root and a file system with the flag)";

  EXPECT_THROW(m.BtnStartClick(), std::runtime_error);
  for (const auto& entry : fs::directory_iterator(h.target)) {
    const std::string name = pathText(entry.path().filename());
    if (!entry.is_directory() || name.starts_with(".")) continue;
    EXPECT_TRUE(isBeingMade(entry.path())) << name << " looks finished but is what a delete left";
  }
  // Once the file can go (wherever the delete left it), the next run removes what the cut-short one
  // left and makes the disc.
  for (const auto& entry : fs::recursive_directory_iterator(h.target))
    if (entry.path().filename() == "b.au") setImmutable(entry.path(), false);
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(h.target))
    names.push_back(pathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".halvecor-run.lock", "20120315 to 20120315"}));
}

}  // namespace
}  // namespace halvecor::test

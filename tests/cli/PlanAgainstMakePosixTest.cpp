// The plan against the run on a real memory file system of the case's size, mounted for each case
// where the tests may mount one (as root, with the right to mount).
#include <sys/mount.h>

#include <cerrno>
#include <cstring>

#include "cli/PlanAgainstMake.h"
#include "settings/DiskSpace.h"

namespace halvecor::test::planagainstmake {
namespace {

// A tmpfs of a given size at a folder, unmounted at the end.
class MemoryDrive {
 public:
  MemoryDrive(Path at, ByteCount size, std::string more = {}) : at_(std::move(at)) {
    std::filesystem::create_directories(at_);
    const std::string options = "size=" + std::to_string(size) + more;
    if (::mount("halvecor-test", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
      mounted_ = true;
    else
      error_ = std::strerror(errno);
  }
  ~MemoryDrive() {
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  MemoryDrive(const MemoryDrive&) = delete;
  MemoryDrive& operator=(const MemoryDrive&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  Path at_;
  bool mounted_ = false;
  std::string error_;
};

class PlanAgainstMakeOnAMemoryFileSystem : public testing::TestWithParam<Case> {};

TEST_P(PlanAgainstMakeOnAMemoryFileSystem, ThePlansDiscsAndEndAreWhatMakeThenDoes) {
  if (GetParam().unit != kUnit) GTEST_SKIP() << "a memory file system's unit is the page size";
  CliHarness h;
  const Path drive = h.dir / "drive";
  const MemoryDrive memory(drive, GetParam().driveSize);
  if (!memory.mounted())
    GTEST_SKIP() << "no file system of our own to fill: mounting a tmpfs failed: " << memory.error();
  h.figures = [](const Path& target) { return queryDiskFigures(target); };
  ASSERT_EQ(queryDiskFigures(drive).TargetDiskFree, GetParam().driveSize);
  planThenMake(h, drive, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Jobs, PlanAgainstMakeOnAMemoryFileSystem, testing::ValuesIn(cases()), caseName);

// Room for every disc, and files (inodes) for two of the three: the target and its lock, and each
// disc's folder, line and day folders, recording, manifest and label, and its mark while it is made.
// The plan has room for two discs, and make stops there instead of failing in the third.
TEST(PlanAgainstMakeOnAMemoryFileSystem, FreeFilesEndThePlanWhereTheyEndMake) {
  CliHarness h;
  const Path drive = h.dir / "drive";
  const MemoryDrive memory(drive, 64 * kDisc, ",nr_inodes=17");
  if (!memory.mounted())
    GTEST_SKIP() << "no file system of our own to fill: mounting a tmpfs failed: " << memory.error();
  h.figures = [](const Path& target) { return queryDiskFigures(target); };
  ASSERT_EQ(queryDiskFigures(drive).FreeFiles, 16);
  planThenMake(h, drive,
               {"FewFreeFiles", 64 * kDisc,
                [](CliHarness& harness, const Path&) -> std::optional<std::string> {
                  monthlyArchive(harness);
                  return std::nullopt;
                },
                {"--discs", "3", "--adjust"}, 2, 0});
}

}  // namespace
}  // namespace halvecor::test::planagainstmake

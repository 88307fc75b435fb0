// A target that takes names differing only in letter case for one, as the system mounts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "support/ExfatDrive.h"

namespace halvecor::test {
namespace {

// exFAT through FUSE, empty before the run: two recordings whose names differ only in letter case
// would become one file there. plan and make fail alike, naming both, and make copies nothing.
TEST(CliCaseFolding, TwinsForAnExfatTargetThroughFuseFailPlanAndMake) {
  if (::geteuid() != 0) GTEST_SKIP() << "mounting an exFAT image through FUSE needs root";
  CliHarness h;
  const ExfatDrive drive(h.dir / "exfat");
  if (!drive.mounted()) GTEST_SKIP() << "no exFAT file system through FUSE here: " << drive.error();
  ArchiveBuilder(h.archive).file("Line01", "20120220", "a.au", 10).file("Line01", "20120220", "A.au", 20);
  const Path target = drive.root() / "discs";
  for (const char* command : {"plan", "make"}) {
    const auto result = h.run({command, "--today=2012-04-20", "--target", pathText(target)});
    EXPECT_EQ(result.status, tools::kExitFailed) << command << "\n" << result.out << result.err;
    for (const char* name : {"a.au", "A.au"})
      EXPECT_NE(result.err.find(pathText(h.archive / "Line01" / "20120220" / name)), std::string::npos)
          << command << "\n"
          << result.err;
  }
  EXPECT_FALSE(std::filesystem::exists(target / "20120220 to 20120220" / "Line01" / "20120220" / "a.au"));
}

}  // namespace
}  // namespace halvecor::test

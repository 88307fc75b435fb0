// The plan against the run on a drive counted from its files, on any system.
#include "cli/PlanAgainstMake.h"

namespace halvecor::test::planagainstmake {
namespace {

class PlanAgainstMakeOnACountedDrive : public testing::TestWithParam<Case> {};

TEST_P(PlanAgainstMakeOnACountedDrive, ThePlansDiscsAndEndAreWhatMakeThenDoes) {
  CliHarness h;
  const Path drive = h.dir / "drive";
  std::filesystem::create_directories(drive);
  h.figures = countedDrive(drive, GetParam().driveSize, GetParam().unit);
  planThenMake(h, drive, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Jobs, PlanAgainstMakeOnACountedDrive, testing::ValuesIn(cases()), caseName);

}  // namespace
}  // namespace halvecor::test::planagainstmake

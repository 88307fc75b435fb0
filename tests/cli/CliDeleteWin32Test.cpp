// make with --delete-first on Windows: an item the deletion leaves is named, and make fails before
// any disc.
#include <windows.h>

#include <gtest/gtest.h>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "util/WinHandle.h"

namespace halvecor::test {
namespace {

TEST(CliDeleteWin32, AnItemThatCannotBeDeletedIsNamedAndMakeFails) {
  CliHarness h;
  h.smallArchive();
  const Path held = h.discs / "in use.txt";
  ArchiveBuilder(h.discs).any("in use.txt", 3);
  const WinHandle open(CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(open.valid());
  const auto result = h.run({"make", "--today=2012-04-20", "--delete-first"});
  EXPECT_EQ(result.status, tools::kExitFailed) << result.out << result.err;
  EXPECT_NE(result.out.find("Operation Aborted"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("Cannot delete \"" + pathText(held) + "\"."), std::string::npos) << result.err;
  // The run stops there: no disc beside what was left, and no first day moved on.
  EXPECT_TRUE(h.discsMade().empty());
  EXPECT_EQ(h.storedFirstDay(), "02/20/2012");
}

}  // namespace
}  // namespace halvecor::test

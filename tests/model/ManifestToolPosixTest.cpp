// A made disc checked by the stock tool, sha256sum -c, run inside the disc folder as an operator would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "discs/DiscVerifier.h"
#include "model/VerifyText.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// The exit status of sha256sum -c in folder; its output goes to a file, not to the test's.
int stockCheck(const Path& folder) {
  const std::string command =
      "cd '" + pathText(folder) + "' && sha256sum -c --strict SHA256SUMS >../check.log 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ManifestAndTheStockTool, AwkwardNamesRoundTripThroughBothChecks) {
  if (std::system("sha256sum --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "sha256sum is not installed";
  ModelHarness h;
  const auto d = dayName(2012, 3, 15);
  h.archive.file("Zentrale Büro", d, "Anruf Müller.au", 3000)
      .file("L", d, "back\\slash.au", 10)
      .file("L", d, "line\nbreak.au", 20)
      .file("L", d, "plain.au", (ByteCount{3} << 20) + 1)
      .file("L", d, "CallNotes.dat", 0);
  h.model.params.MonthCalendar = makeDay(2012, 3, 15);
  h.model.FindLines();
  h.model.FindDays();
  h.model.CopyImage();
  const Path disc = h.target / "20120315 to 20120315";
  ASSERT_TRUE(fs::exists(disc / "SHA256SUMS"));

  EXPECT_EQ(stockCheck(disc), 0);
  const auto verdicts = verifyDiscs(discFoldersIn(h.target), {});
  ASSERT_EQ(verdicts.size(), 1u);
  EXPECT_TRUE(verdicts[0].whole());
  EXPECT_EQ(verdicts[0].filesChecked, 5);

  // Both see the same damage.
  std::ofstream(disc / "L" / d / "line\nbreak.au", std::ios::app) << "x";
  EXPECT_NE(stockCheck(disc), 0);
  const auto damaged = verifyDiscs({disc}, {});
  ASSERT_EQ(damaged[0].findings.size(), 1u);
  EXPECT_EQ(findingText(damaged[0].findings[0]), "changed: L/" + d + "/line\\nbreak.au");
}

}  // namespace
}  // namespace halvecor::test

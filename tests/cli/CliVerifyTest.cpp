#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CliHarness.h"
#include "cli/ExitStatus.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(CliVerify, MadeDiscsCheckWholeAndADamagedOneIsNamed) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", "--discs", "3"}).status, tools::kExitComplete);

  auto result = h.run({"verify", pathText(h.discs)});
  EXPECT_EQ(result.status, tools::kExitComplete) << result.out;
  EXPECT_EQ(count(result.out, ": OK (1 file)"), 3) << result.out;

  const Path march = h.discs / "20120301 to 20120301";
  std::ofstream(march / "Line01" / "20120301" / "0001.au", std::ios::app) << "x";
  // The disc itself, and the same disc among the target's.
  for (const Path& path : {march, h.discs}) {
    result = h.run({"verify", pathText(path)});
    EXPECT_EQ(result.status, tools::kExitNotWhole);
    EXPECT_NE(result.out.find(pathText(march) + ": NOT WHOLE\n  changed: Line01/20120301/0001.au\n"),
              std::string::npos)
        << result.out;
  }
}

TEST(CliVerify, DiscsMadeWithoutChecksumsHaveNoManifest) {
  CliHarness h;
  h.smallArchive();
  ASSERT_EQ(h.run({"make", "--checksums", "off"}).status, tools::kExitComplete);
  const Path disc = h.discs / "20120220 to 20120220";
  EXPECT_FALSE(fs::exists(disc / "SHA256SUMS"));
  EXPECT_FALSE(h.store.integer("Make Checksum Files").value_or(1) == 0) << "an option of one run only";

  const auto result = h.run({"verify", pathText(disc), pathText(h.dir / "no such disc")});
  EXPECT_EQ(result.status, tools::kExitNotWhole);
  EXPECT_NE(result.out.find("no manifest"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("no such disc"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace halvecor::test

// Nothing the program writes goes through a link it did not make: a link planted at any name a run or
// label writes in the target (the label being what the window's "Make Inf Only" writes) is replaced by
// the program's own file, or refused with an error naming it; the file or folder it leads to is never
// touched.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "cli/CliHarness.h"
#include "cli/ExitStatus.h"
#include "discs/DiscMark.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

const std::string kToday = "--today=2012-04-20";
const Path kDisc = "20120220 to 20120220";

std::string readAll(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Outcome { Replaced, PassedOver, Refused };

struct LinkCase {
  const char* what;
  Path at;              // under the target
  bool toFolder;        // the link leads to a folder (else to a file)
  const char* command;  // make or label
  bool discMadeBefore;  // the disc was made (finished) before the link was planted
  Outcome outcome;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.what;
}

class LinksInTheTarget : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinksInTheTarget, AreReplacedOrRefusedAndWhatTheyLeadToStaysAsItWas) {
  const LinkCase& c = GetParam();
  CliHarness h;
  h.smallArchive();
  const Path outside = h.dir / "outside", victim = outside / "victim.txt", folder = outside / "folder";
  fs::create_directories(folder);
  std::ofstream(victim, std::ios::binary) << "not the program's";
  if (c.discMadeBefore) {
    ASSERT_EQ(h.run({"make", kToday}).status, tools::kExitComplete);
    h.store.values["First Day"] = std::string("02/20/2012");  // the same disc again
  }
  const Path at = h.discs / c.at;
  fs::create_directories(at.parent_path());
  fs::remove_all(at);
  std::error_code linkError;
  if (c.toFolder)
    fs::create_directory_symlink(folder, at, linkError);
  else
    fs::create_symlink(victim, at, linkError);
  if (linkError) GTEST_SKIP() << "no symbolic links here: " << linkError.message();

  const auto result = h.run({c.command, kToday});

  const bool refused = c.outcome == Outcome::Refused;
  EXPECT_EQ(result.status, refused ? tools::kExitFailed : tools::kExitComplete) << result.out << result.err;
  EXPECT_EQ(fs::is_symlink(fs::symlink_status(at)), c.outcome != Outcome::Replaced);
  if (refused) {
    EXPECT_NE(result.err.find("It is a link, and nothing is written through a link."), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(pathText(at)), std::string::npos) << result.err;
  }
  EXPECT_EQ(readAll(victim), "not the program's");
  EXPECT_TRUE(fs::is_empty(folder)) << "something was written into the folder a link leads to";
}

INSTANTIATE_TEST_SUITE_P(
    Names, LinksInTheTarget,
    ::testing::Values(
        LinkCase{"the run's lock", ".halvecor-run.lock", false, "make", false, Outcome::Refused},
        LinkCase{"a disc folder", kDisc, true, "make", false, Outcome::Refused},
        // In a disc made again, a link where a line or day folder goes is removed itself, and the folder
        // made in its place.
        LinkCase{"a line folder", kDisc / "Line01", true, "make", true, Outcome::Replaced},
        LinkCase{"a day folder", kDisc / "Line01" / "20120220", true, "make", true, Outcome::Replaced},
        LinkCase{"a recording", kDisc / "Line01" / "20120220" / "0001.au", false, "make", true,
                 Outcome::Replaced},
        LinkCase{"the being-made mark", kDisc / kBeingMadeName, false, "make", true, Outcome::Replaced},
        LinkCase{"the manifest", kDisc / "SHA256SUMS", false, "make", true, Outcome::Replaced},
        LinkCase{"the label", kDisc / "autorun.inf", false, "make", true, Outcome::Replaced},
        LinkCase{"the label, labelled alone", kDisc / "autorun.inf", false, "label", true, Outcome::Replaced},
        // A link to a folder elsewhere is no disc of the program's: passed over, not labelled.
        LinkCase{"a folder to label", "20120301 to 20120331", true, "label", true, Outcome::PassedOver}),
    [](const auto& info) {
      std::string name;
      for (const char ch : std::string(info.param.what))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name;
    });

}  // namespace
}  // namespace halvecor::test

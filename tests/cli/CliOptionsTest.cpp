#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include "common/UsageError.h"

namespace halvecor::tools {
namespace {

// What the command line's reading keeps of the old hand-made reader: the command before or after the
// options, "=" or a separate value, the last of a repeated option, the window's own -lp switch.
TEST(CliOptions, ReadsTheCommandLineAsBefore) {
  auto o =
      parseCliOptions({"--discs=4", "make", "--discs", "5", "--delete-first", "--no-delete-first", "/LP"});
  EXPECT_EQ(o.command, CliCommand::Make);
  EXPECT_EQ(o.discs, 5);
  EXPECT_EQ(o.deleteFirst, false);
  EXPECT_TRUE(o.lowPriority);

  o = parseCliOptions({"--no-delete-first", "plan", "--delete-first", "--bluray", "--checksums", "OFF"});
  EXPECT_EQ(o.command, CliCommand::Plan);
  EXPECT_EQ(o.deleteFirst, true);
  EXPECT_EQ(o.media, CliMedia::BluRay);
  EXPECT_EQ(o.checksums, false);
  EXPECT_FALSE(o.lowPriority);

  o = parseCliOptions({"verify", "disc one", "-lp", "discs"});
  EXPECT_EQ(o.command, CliCommand::Verify);
  EXPECT_EQ(o.paths, (std::vector<Path>{"disc one", "discs"}));
  EXPECT_TRUE(o.lowPriority);

  EXPECT_EQ(parseCliOptions({"make", "--help"}).command, CliCommand::Help);
  EXPECT_EQ(parseCliOptions({"help"}).command, CliCommand::Help);
  EXPECT_THROW(parseCliOptions({"--dvd", "make", "--capacity", "4"}), UsageError);
  EXPECT_THROW(parseCliOptions({"make", "--delete-first=no"}), UsageError);
}

// An option that needs a value never takes the next option for it, "--" ends the options, and -lp or
// /lp is the switch only as an argument of its own, never an option's value or a path.
TEST(CliOptions, ValuesOptionsAndTheSwitchStayWhereTheyStand) {
  auto o = parseCliOptions({"make", "--target=-lp", "--source=--x", "-LP"});
  EXPECT_EQ(o.target, Path("-lp"));
  EXPECT_EQ(o.source, Path("--x"));
  EXPECT_TRUE(o.lowPriority);

  o = parseCliOptions({"verify", "/lp", "disc", "--", "-lp", "--discs", "--"});
  EXPECT_EQ(o.paths, (std::vector<Path>{"/lp", "disc", "-lp", "--discs", "--"}));
  EXPECT_FALSE(o.lowPriority);

  o = parseCliOptions({"/lp", "verify", "disc"});
  EXPECT_EQ(o.paths, std::vector<Path>{"disc"});
  EXPECT_TRUE(o.lowPriority);
  EXPECT_TRUE(parseCliOptions({"plan", "/Lp"}).lowPriority);

  struct Refused {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Refused> refused = {
      {{"make", "--target", "--delete-first"}, "option --target needs a value"},
      {{"make", "--target", "-lp"}, "option --target needs a value"},
      {{"plan", "--discs", "-3"}, "option --discs needs a value"},
      {{"plan", "--source"}, "option --source needs a value"},
      {{"plan", "--", "--discs", "3"}, "--discs"},
      {{"--", "plan"}, "plan"},
      {{"make", "--", "-lp"}, "-lp"},
  };
  for (const auto& r : refused) {
    try {
      parseCliOptions(r.args);
      ADD_FAILURE() << "accepted: " << r.named;
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find(r.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace halvecor::tools

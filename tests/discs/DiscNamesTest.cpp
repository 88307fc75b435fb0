// The names of one disc as its target compares them.
#include "discs/DiscNames.h"

#include <gtest/gtest.h>

namespace halvecor {
namespace {

TEST(DiscNames, ATargetThatFoldsCaseTakesNamesThatDifferInCaseForOne) {
  DiscNames names(true);
  EXPECT_FALSE(names.add(Path("L1") / "20120315" / "call.au"));
  EXPECT_FALSE(names.add(Path("L1") / "20120315" / "call2.au"));
  const auto file = names.add(Path("L1") / "20120315" / "CALL.au");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->added, Path("L1") / "20120315" / "call.au");
  EXPECT_EQ(file->given, Path("L1") / "20120315" / "CALL.au");
  const auto line = names.add(Path("l1") / "20120316" / "other.au");
  ASSERT_TRUE(line);
  EXPECT_EQ(line->added, Path("L1"));
  EXPECT_EQ(line->given, Path("l1"));
  // What stays held is what was added: a copy renamed over an old one of another case is the disc's.
  EXPECT_TRUE(names.holds(Path("l1") / "20120315" / "CALL.AU"));
  EXPECT_TRUE(names.holds(Path("L1")));
  EXPECT_FALSE(names.holds(Path("l1") / "20120316"));
  EXPECT_FALSE(names.holds(Path("L1") / "20120315" / "notes.txt"));
}

TEST(DiscNames, ATargetThatKeepsCaseHoldsBoth) {
  DiscNames names(false);
  EXPECT_FALSE(names.add(Path("L1") / "20120315" / "call.au"));
  EXPECT_FALSE(names.add(Path("L1") / "20120315" / "CALL.au"));
  EXPECT_FALSE(names.add(Path("l1") / "20120315" / "call.au"));
  EXPECT_TRUE(names.holds(Path("l1")));
  EXPECT_FALSE(names.holds(Path("L1") / "20120315" / "Call.au"));
}

}  // namespace
}  // namespace halvecor

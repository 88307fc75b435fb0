// A day folder Windows marks hidden or system: the plan passes it over, and so does the copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

class MarkedDayFolder : public ::testing::TestWithParam<DWORD> {};

TEST_P(MarkedDayFolder, IsNeverCopied) {
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.params.ImagesToMake = 1;
  m.params.BreakAtEndOfMonth = true;
  h.archive.file("Line01", "20120315", "a.au", 100).file("Line02", "20120315", "b.au", 200);
  const Path marked = h.source / "Line01" / "20120315";
  // SetFileAttributesW returns nonzero on success, so a false result fails the test before any
  // copy is made.
  ASSERT_TRUE(SetFileAttributesW(marked.c_str(), GetParam() | FILE_ATTRIBUTE_DIRECTORY));
  // The attributes are read back; if the file system dropped the bit, nothing could show the
  // folder being passed over, so the test skips rather than fails.
  if ((GetFileAttributesW(marked.c_str()) & GetParam()) == 0)
    GTEST_SKIP() << "this file system keeps no attributes";

  EXPECT_NO_THROW(m.BtnStartClick());

  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  const Path disc = h.target / "20120315 to 20120315";
  // Line01 held files only on that day, so with the day passed over no Line01 folder appears on
  // the disc.
  EXPECT_FALSE(std::filesystem::exists(disc / "Line01"));
  EXPECT_TRUE(ArchiveBuilder::hasPattern(disc / "Line02" / "20120315" / "b.au", 200));
  // The saved first day is the day after the disc's only day, 15 March.
  EXPECT_EQ(h.store.string("First Day"), "03/16/2012");
}

INSTANTIATE_TEST_SUITE_P(Attributes, MarkedDayFolder,
                         ::testing::Values(DWORD{FILE_ATTRIBUTE_HIDDEN}, DWORD{FILE_ATTRIBUTE_SYSTEM}),
                         [](const auto& info) {
                           return std::string(info.param == FILE_ATTRIBUTE_HIDDEN ? "Hidden" : "System");
                         });

}  // namespace
}  // namespace halvecor::test

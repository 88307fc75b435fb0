// A delete cut short by a file that will not go (immutable, on a file system that has the flag):
// no folder under a disc's name is left without its being-made mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "discs/DiscMark.h"
#include "support/Immutable.h"
#include "support/ModelHarness.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST(DeletingDiscsPosix, ADeleteCutShortLeavesNoDiscWithoutItsMark) {
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.params.ImagesToMake = 1;
  m.params.GbPerImage = 4.3;
  h.archive.file("Line01", "20120315", "a.au", 100);
  const Path unfinished = h.target / "20120315 to 20120316";
  ArchiveBuilder(unfinished).file("Line01", "20120315", "a.au", 40).file("Line01", "20120316", "b.au", 40);
  markBeingMade(unfinished);
  const Immutable stuck(unfinished / "Line01" / "20120316" / "b.au");
  if (!stuck.set) GTEST_SKIP() << kNoImmutableFiles;

  EXPECT_THROW(m.BtnStartClick(), std::runtime_error);
  for (const auto& entry : fs::directory_iterator(h.target)) {
    const std::string name = pathText(entry.path().filename());
    if (!entry.is_directory() || name.starts_with(".")) continue;
    EXPECT_TRUE(isBeingMade(entry.path())) << name << " looks finished but is what a delete left";
  }
  // Once the file can go (wherever the delete left it), the next run removes what the cut-short one
  // left and makes the disc.
  for (const auto& entry : fs::recursive_directory_iterator(h.target))
    if (entry.path().filename() == "b.au") setImmutable(entry.path(), false);
  m.BtnStartClick();
  EXPECT_EQ(h.view.statusLine, "Operaton Complete");
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(h.target))
    names.push_back(pathText(entry.path().filename()));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".halvecor-run.lock", "20120315 to 20120315"}));
}

// Delete Old Files First cannot delete a file of the previous jobs: the run stops there, before any
// disc, naming it in the status bar beside "Operation Aborted", and saves no first day.
TEST(DeletingDiscsPosix, WhatCannotBeDeletedStopsTheRunBeforeAnyDisc) {
  ModelHarness h;
  MainModel& m = h.model;
  m.params.MonthCalendar = makeDay(2012, 3, 15);
  m.params.ImagesToMake = 1;
  m.params.GbPerImage = 4.3;
  m.params.MakeInfFiles = true;
  h.archive.file("Line01", "20120315", "a.au", 100);
  const Path held = h.target / "old job" / "stuck.au";
  ArchiveBuilder(h.target).any("old job/stuck.au", 10).any("old job/free.au", 10);
  const Immutable stuck(held);
  if (!stuck.set) GTEST_SKIP() << kNoImmutableFiles;
  m.params.DeletePrior = true;

  const Outcome outcome = m.Start();

  EXPECT_EQ(outcome.end, RunEnd::Aborted);
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Operation Aborted"});
  EXPECT_EQ(h.view.statusLine, "Operation Aborted");
  EXPECT_FALSE(h.view.busy);
  ASSERT_FALSE(outcome.previousJobs.complete);
  EXPECT_EQ(outcome.previousJobs.leftover, held);
  const auto& bar = h.view.statusBars;
  EXPECT_NE(std::find(bar.begin(), bar.end(),
                      "Cannot delete \"" + pathText(held) + "\". " + outcome.previousJobs.reason),
            bar.end());
  for (const auto& entry : fs::directory_iterator(h.target))
    EXPECT_FALSE(pathText(entry.path().filename()).starts_with("2012")) << "a disc was made";
  EXPECT_EQ(h.store.string("First Day"), std::nullopt);
}

}  // namespace
}  // namespace halvecor::test

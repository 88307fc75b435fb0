/*
 * Turns a disc plan into the lines Preview shows: a refusal or space-check text first, then a
 * block per planned disc, the next first day and why the plan ends. plannedDiscLines gives one
 * disc's block, planEndText the closing sentence, and planPreviewLines joins them in that order.
 */
#include "model/PlanText.h"

#include "util/Formats.h"

namespace halvecor {

// The heading and three indented lines always come first; a warning line follows only for a set
// flag or a listed large file, so each block has four lines or more.
std::vector<std::string> plannedDiscLines(int number, const PlannedDisc& disc, const LocaleFormat& locale) {
  std::vector<std::string> lines;
  lines.push_back("Disc " + std::to_string(number) + ": " + disc.folderName);
  lines.push_back("  " + disc.dateRange);
  lines.push_back("  " + disc.sizeSummary);
  lines.push_back("  " + format::fixed1(disc.percentFull, locale) + "% full; takes " +
                  format::grouped(disc.spaceTaken, locale) + " bytes of the target's free space");
  if (disc.files == 0) lines.push_back("  no files: the run makes no folder for it");
  if (disc.mayStopForSpace)
    lines.push_back("  ! The target may be too full for it: the run may stop for space before this disc.");
  if (disc.dayLargerThanDisc)
    lines.push_back("  ! There is more data for this date than can fit on a single piece of media.");
  for (const auto& file : disc.largeFiles)
    lines.push_back("  ! 4 GiB or more, needs a UDF disc: " + pathText(file.path) + " (" +
                    format::grouped(file.bytes, locale) + " bytes)");
  return lines;
}

std::string planEndText(const DiscPlan& plan, const LocaleFormat& locale) {
  switch (plan.end) {
    case PlanEnd::Count:
      return "That is the number of discs to make.";
    case PlanEnd::Yesterday:
      return "Then the next first day is yesterday or later: no more discs today.";
    case PlanEnd::OutOfSpace:
      return "Then the target is full: Out of space. Operation Stopped.";
    case PlanEnd::NoLines:
      return "No lines found";
    case PlanEnd::NoDays:
      return "Then no recorded day from " + format::date(plan.nextFirstDay, locale) +
             " to yesterday: Date Range: None";
    case PlanEnd::Cancelled:
      return "Cancelled";
  }
  return {};
}

std::vector<std::string> planPreviewLines(const DiscPlan& plan, const LocaleFormat& locale) {
  std::vector<std::string> lines;
  // A refusal ends the preview at its text: no disc is listed, as Start would not begin.
  if (!plan.refusal.empty()) {
    lines.push_back(plan.refusal);
    lines.push_back("Start would not begin.");
    return lines;
  }
  if (plan.spaceCheck != SpaceCheck::Fits) {
    lines.push_back(std::string(spaceCheckText(plan.spaceCheck)));
    // A space check that only errors ends here; one that asks goes on to list the discs a Yes
    // would make.
    if (!spaceCheckAsks(plan.spaceCheck)) {
      lines.push_back("Start would not begin.");
      return lines;
    }
    lines.push_back("Answering Yes makes:");
  }
  // Pre-incremented, so the first disc is numbered 1.
  int number = 0;
  for (const auto& disc : plan.discs) {
    auto discLines = plannedDiscLines(++number, disc, locale);
    lines.insert(lines.end(), discLines.begin(), discLines.end());
  }
  // The next first day shows only when a disc was planned; the end text always closes the list.
  if (!plan.discs.empty()) lines.push_back("Next first day: " + format::date(plan.nextFirstDay, locale));
  lines.push_back(planEndText(plan, locale));
  return lines;
}

}  // namespace halvecor

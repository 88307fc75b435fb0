/*
 * Writes a plan for the operator as text. First comes a header with the disc count, the disc size
 * in GB and in bytes, the start date and today. Then the source, and the target with its free
 * space and size. Then the job's switches and any unfinished discs. After that it writes either
 * why make would not start, or the space check followed by each planned disc's lines, the end text
 * and the next first day. It returns early at a refusal, or at a space check that does not ask.
 */
#include "cli/PlanReport.h"

#include "cli/Printable.h"
#include "model/PlanText.h"
#include "util/Formats.h"

namespace halvecor::tools {

namespace {

std::string gigabytes(ByteCount bytes, const LocaleFormat& locale) {
  return format::fixed1(static_cast<double>(bytes) / static_cast<double>(kGigabyte), locale) + " GB";
}

// A negative byte count stands for a figure that could not be read, so it prints "unknown" rather
// than a negative size; 1.5 GB worth of bytes prints through fixed1 with one decimal.
std::string figure(ByteCount bytes, const LocaleFormat& locale) {
  return bytes < 0 ? std::string("unknown") : gigabytes(bytes, locale);
}

}  // namespace

void writePlanReport(std::ostream& out, const JobParameters& p, const DiscPlan& plan, Day today,
                     const LocaleFormat& locale) {
  out << "Plan of up to " << plan.requested << (plan.requested == 1 ? " disc" : " discs") << " of "
      << format::general(p.GbPerImage, locale) << " GB (" << format::grouped(plan.bytesPerDisc, locale)
      << " bytes) from " << format::date(p.MonthCalendar, locale) << ", today being "
      << format::date(today, locale) << "\n";
  out << "  Source: " << printable(pathText(p.SourcePath)) << "\n";
  out << "  Target: " << printable(pathText(p.TargetPath)) << " (" << figure(plan.disk.TargetDiskFree, locale)
      << " free of " << figure(plan.disk.TargetDiskSize, locale);
  // The allocation unit is shown only when it is known, that is above zero.
  if (plan.disk.AllocationUnit > 0)
    out << ", in units of " << format::grouped(plan.disk.AllocationUnit, locale) << " bytes";
  out << ")\n";
  out << "  Break at End of Month: " << (p.BreakAtEndOfMonth ? "on" : "off")
      << "; Delete Old Files First: " << (p.DeletePrior ? "on" : "off")
      << "; Make autorun.inf file: " << (p.MakeInfFiles ? "on" : "off") << "; files " << p.FileExtension
      << "\n";
  if (p.MakeChecksumFiles) out << "  Make checksum files: on\n";
  for (const auto& name : plan.unfinished)
    out << "  Unfinished: " << printable(name)
        << " (a run was cut short while making it; the next run from its first "
        << "day makes it again)\n";

  // A refusal ends the report before the space check and the discs, so nothing below it is
  // written.
  if (!plan.refusal.empty()) {
    out << printableLines(plan.refusal) << "\nmake would not start.\n";
    return;
  }
  if (plan.spaceCheck != SpaceCheck::Fits) {
    out << spaceCheckText(plan.spaceCheck) << "\n";
    // A check that does not ask cannot be answered by --adjust, so no discs follow; one that asks
    // goes on to the discs, led by whether the plan was refused without --adjust.
    if (!spaceCheckAsks(plan.spaceCheck)) {
      out << "make would not start.\n";
      return;
    }
    out << (plan.refused ? "make would not start without --adjust; with it:\n" : "--adjust answers Yes:\n");
  }
  int number = 0;
  // Discs are numbered from 1 in plan order, since ++number hands the first disc 1.
  for (const auto& disc : plan.discs) {
    for (const auto& line : plannedDiscLines(++number, disc, locale)) out << printable(line) << "\n";
  }
  out << planEndText(plan, locale) << "\n";
  // With no discs planned there is no next first day to give.
  if (!plan.discs.empty()) out << "Next first day: " << format::date(plan.nextFirstDay, locale) << "\n";
}

}  // namespace halvecor::tools

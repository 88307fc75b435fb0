#include "cli/PlanReport.h"

#include "util/Formats.h"

namespace halvecor::tools {

namespace {

std::string gigabytes(ByteCount bytes, const LocaleFormat& locale) {
  return format::fixed1(static_cast<double>(bytes) / static_cast<double>(kGigabyte), locale) + " GB";
}

std::string figure(ByteCount bytes, const LocaleFormat& locale) {
  return bytes < 0 ? std::string("unknown") : gigabytes(bytes, locale);
}

void writeDisc(std::ostream& out, int number, const PlannedDisc& disc, const LocaleFormat& locale) {
  out << "Disc " << number << ": " << disc.folderName << "\n";
  out << "  " << disc.dateRange << "\n";
  out << "  " << disc.sizeSummary << "\n";
  out << "  " << format::fixed1(disc.percentFull, locale) << "% full\n";
  if (disc.files == 0) out << "  no files: the run makes no folder for it\n";
  if (disc.dayLargerThanDisc)
    out << "  ! There is more data for this date than can fit on a single piece of media.\n";
  for (const auto& file : disc.largeFiles)
    out << "  ! 4 GiB or more, needs a UDF disc: " << pathText(file.path) << " ("
        << format::grouped(file.bytes, locale) << " bytes)\n";
}

std::string endText(const DiscPlan& plan, const LocaleFormat& locale) {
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

}  // namespace

void writePlanReport(std::ostream& out, const JobParameters& p, const DiscPlan& plan, Day today,
                     const LocaleFormat& locale) {
  out << "Plan of up to " << plan.requested << (plan.requested == 1 ? " disc" : " discs") << " of "
      << format::general(p.GbPerImage, locale) << " GB (" << format::grouped(plan.bytesPerDisc, locale)
      << " bytes) from " << format::date(p.MonthCalendar, locale) << ", today being "
      << format::date(today, locale) << "\n";
  out << "  Source: " << pathText(p.SourcePath) << "\n";
  out << "  Target: " << pathText(p.TargetPath) << " (" << figure(plan.disk.TargetDiskFree, locale)
      << " free of " << figure(plan.disk.TargetDiskSize, locale) << ")\n";
  out << "  Break at End of Month: " << (p.BreakAtEndOfMonth ? "on" : "off")
      << "; Delete Old Files First: " << (p.DeletePrior ? "on" : "off")
      << "; Make autorun.inf file: " << (p.MakeInfFiles ? "on" : "off") << "; files " << p.FileExtension
      << "\n";
  for (const auto& name : plan.unfinished)
    out << "  Unfinished: " << name << " (a run was cut short while making it; the next run from its first "
        << "day makes it again)\n";

  if (!plan.refusal.empty()) {
    out << plan.refusal << "\nmake would not start.\n";
    return;
  }
  if (!plan.spaceCheck.empty()) {
    out << plan.spaceCheck << "\n";
    if (!plan.spaceCheckAsks) {
      out << "make would not start.\n";
      return;
    }
    out << (plan.refused ? "make would not start without --adjust; with it:\n" : "--adjust answers Yes:\n");
  }
  int number = 0;
  for (const auto& disc : plan.discs) writeDisc(out, ++number, disc, locale);
  out << endText(plan, locale) << "\n";
  if (!plan.discs.empty()) out << "Next first day: " << format::date(plan.nextFirstDay, locale) << "\n";
}

}  // namespace halvecor::tools

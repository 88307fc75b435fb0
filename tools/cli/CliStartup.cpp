#include "cli/CliStartup.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/UsageError.h"
#include "settings/FirstDay.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"

namespace halvecor::tools {

namespace {

// The day the stored "First Day" names. A text that is no date moves nothing on: the run ends,
// naming it, rather than guess a day and pass over the recordings of the day it meant.
Day storedFirstDay(const JobParameters& p, const LocaleFormat& locale) {
  try {
    return readFirstDay(p.FirstDay, locale);
  } catch (const std::exception&) {
    throw std::runtime_error("The stored setting \"First Day\" holds \"" + p.FirstDay +
                             "\", which is not a date. Nothing was made or saved; give the first day with "
                             "--first-day, or pick it in the window.");
  }
}

}  // namespace

void startModel(MainModel& model, const CliOptions& o, bool createTarget, std::ostream& notes) {
  JobParameters& p = model.params;
  // A folder given that cannot be used is a usage error before anything is read or made, with the
  // window's own texts for a folder it would not take. A folder is taken as the system takes the same
  // text (util/FullPath.h), as the window and the store know folders: a network path stays one.
  std::optional<Path> source, target;
  if (o.source) {
    source = fullPath(*o.source);
    if (!DirectoryExists(*source))
      throw UsageError("option --source: Source directory does not exist: " + pathText(*source));
  }
  if (o.target) {
    target = fullPath(*o.target);
    if (isDevicePath(*target))
      throw UsageError("option --target: " + pathText(*target) + " names a device, not a folder");
    // plan creates nothing, but answers as make would for a target that can never be a folder.
    if (!canBeFolder(*target))
      throw UsageError("option --target: Target directory cannot be created! " + pathText(*target));
  }

  // The window's start-up, in its order, with this run's reading of the settings, its first day and
  // its options put in where the operator would have typed them.
  StartupSteps steps;
  steps.loadSettings = [&] {
    model.LoadSettings(false);
    // The window goes on with defaults where a stored value cannot be read; a run would then work on
    // another archive, target or day than the stored ones.
    if (const auto& unread = model.Unreadable)
      throw std::runtime_error("The stored setting \"" + unread->name + "\" cannot be read (" +
                               unread->reason + "). Nothing was made or saved; set it again in the window.");
    // Read whole: the stored target, or the default one, is made only when this run uses it.
    if (createTarget && !target) model.LoadSettings(true);
    if (source) p.SourcePath = *source;
    if (target) {
      if (createTarget && !ForceDirectories(*target))
        throw UsageError("option --target: Target directory cannot be created! " + pathText(*target));
      p.TargetPath = *target;
    }
  };
  steps.firstDay = [&] {
    if (o.firstDay) {
      p.FirstDay = format::date(*o.firstDay, model.locale());
      return *o.firstDay;
    }
    if (o.command == CliCommand::Label) return p.MonthCalendar;  // labels go by the disc folders alone
    return storedFirstDay(p, model.locale());
  };
  steps.overrides = [&] {
    if (o.monthBreak) p.BreakAtEndOfMonth = *o.monthBreak;
    if (o.autorun) p.MakeInfFiles = *o.autorun;
    if (o.checksums) p.MakeChecksumFiles = *o.checksums;
    if (o.extension) p.FileExtension = *o.extension;
    if (o.deleteFirst) model.setDeletePrior(*o.deleteFirst);
  };
  // The command line's priority is its own business (-lp): no program arguments for the window's.
  model.WMStartup({}, steps);
  if (o.deleteFirst.value_or(false) && !p.DeletePrior)
    notes << "Delete Old Files First is off: a target of 3 characters or fewer is never deleted.\n";

  // A capacity chosen for the run runs the count rule, as a click on the window's buttons does.
  if (o.capacity) {
    model.setGbPerImage(*o.capacity);
  } else if (o.media == CliMedia::Dvd) {
    model.DvdDefaultClick();
  } else if (o.media == CliMedia::BluRay) {
    model.BluRayDefaultClick();
  }
  // A count given for the run is taken as it is: the space check then asks, and --adjust answers.
  if (o.discs) {
    p.ImagesToMake = *o.discs;
    model.UpdateImageSpace();
  }
}

}  // namespace halvecor::tools

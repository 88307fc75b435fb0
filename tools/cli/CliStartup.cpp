#include "cli/CliStartup.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "common/UsageError.h"
#include "settings/SettingNames.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"

namespace halvecor::tools {

namespace {

using Kind = UnusableSetting::Kind;

// The option that stands in for a stored setting for one run, or empty. A value of another type, or
// a store that cannot be read, no option stands in for: the run would save over it.
std::string optionFor(const UnusableSetting& u) {
  if (u.kind == Kind::OtherType || u.kind == Kind::NoStore) return {};
  if (u.name == setting::kSourcePath) return "--source";
  if (u.name == setting::kTargetPath) return "--target";
  if (u.name == setting::kFirstDay) return "--first-day";
  if (u.name == setting::kExtension) return "--extension";
  return {};
}

bool given(const CliOptions& o, const std::string& option) {
  return (option == "--source" && o.source) || (option == "--target" && o.target) ||
         (option == "--first-day" && o.firstDay) || (option == "--extension" && o.extension);
}

// What the operator does about it without the window and with it.
std::string remedy(const UnusableSetting& u) {
  if (u.kind == Kind::NoStore) return "repair it, or move it away to start from the defaults.";
  const std::string option = optionFor(u);
  const std::string giveIt = option.empty() ? "" : "give " + option + ", or ";
  // No window sets the file type.
  if (u.name == setting::kExtension)
    return giveIt + "set it to \".au\" or \".wav\" where the settings are stored.";
  if (u.kind == Kind::OtherType) return "set it again in the window.";
  if (u.name == setting::kFirstDay) return "give the first day with --first-day, or pick it in the window.";
  return "connect it, " + giveIt + "choose the folder in the window.";
}

// The stored settings this run cannot use, where no option given stands in for them, end it naming
// the first: the window would go on with a default in its place, and a run would then work on another
// archive, target, day or file type than the stored ones. Those an option stands in for are no longer
// the run's concern.
void refuseUnusable(MainModel& model, const CliOptions& o) {
  std::erase_if(model.Unusable, [&o](const UnusableSetting& u) {
    const std::string option = optionFor(u);
    return !option.empty() && given(o, option);
  });
  if (model.Unusable.empty()) return;
  const UnusableSetting& u = model.Unusable.front();
  throw std::runtime_error(u.problem + " Nothing was made or saved; " + remedy(u));
}

}  // namespace

void startModel(MainModel& model, const CliOptions& o, bool createTarget, std::ostream& notes,
                bool checkStored) {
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
  const auto checked = [&] {
    if (checkStored) refuseUnusable(model, o);
  };
  steps.loadSettings = [&] {
    model.LoadSettings(false);
    checked();
    // Read whole: the stored target, or the default one, is made only when this run uses it.
    if (createTarget && !target) {
      model.LoadSettings(true);
      checked();
    }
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
    // What the window would save has no day of its own where the stored one cannot be used.
    const auto day = format::parseFirstDay(p.FirstDay, model.locale());
    return day ? *day : p.MonthCalendar;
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

#include "cli/CliStartup.h"

#include <optional>
#include <system_error>

#include "common/UsageError.h"
#include "settings/FirstDay.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor::tools {

namespace {

// A folder named relative to the working folder, as a shell gives it, made absolute: the drive
// figures and the window (which shares the store) know absolute folders only.
Path absoluteFolder(const Path& folder) {
  std::error_code ec;
  const Path absolute = std::filesystem::absolute(folder, ec);
  return ec ? folder : absolute.lexically_normal();
}

// Whether folder is one or could be made: no file stands at it or at any of its parents.
bool canBeFolder(const Path& folder) {
  std::error_code ec;
  for (Path at = folder; !at.empty(); at = at.parent_path()) {
    const auto status = std::filesystem::status(at, ec);
    if (std::filesystem::exists(status)) return std::filesystem::is_directory(status);
    if (at == at.parent_path()) break;
  }
  return true;
}

}  // namespace

void startModel(MainModel& model, const CliOptions& o, bool createTarget, std::ostream& notes) {
  JobParameters& p = model.P;
  // A folder given that cannot be used is a usage error before anything is read or made, with the
  // window's own texts for a folder it would not take.
  std::optional<Path> source, target;
  if (o.source) {
    source = absoluteFolder(*o.source);
    if (!DirectoryExists(*source))
      throw UsageError("option --source: Source directory does not exist: " + pathText(*source));
  }
  if (o.target) {
    target = absoluteFolder(*o.target);
    // plan creates nothing, but answers as make would for a target that can never be a folder.
    if (!canBeFolder(*target))
      throw UsageError("option --target: Target directory cannot be created! " + pathText(*target));
  }

  // The stored target, or the default one, is made only when this run uses it.
  model.LoadSettings(createTarget && !target);
  if (source) p.SourcePath = *source;
  if (target) {
    if (createTarget && !ForceDirectories(*target))
      throw UsageError("option --target: Target directory cannot be created! " + pathText(*target));
    p.TargetPath = *target;
  }

  if (o.firstDay) {
    p.MonthCalendar = *o.firstDay;
    p.FirstDay = format::date(*o.firstDay, model.locale());
  } else {
    p.MonthCalendar = readFirstDay(p.FirstDay, model.locale());
  }
  if (o.monthBreak) p.BreakAtEndOfMonth = *o.monthBreak;
  if (o.autorun) p.MakeInfFiles = *o.autorun;
  if (o.checksums) p.MakeChecksumFiles = *o.checksums;
  if (o.extension) p.FileExtension = *o.extension;
  if (o.deleteFirst) model.setDeletePrior(*o.deleteFirst);

  model.applyDeleteOptionRule();
  if (o.deleteFirst.value_or(false) && !p.DeletePrior)
    notes << "Delete Old Files First is off: a target of 3 characters or fewer is never deleted.\n";
  model.UpdateDiskSpace();
  model.StartupDone = true;
  model.SEdtNumberChange();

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

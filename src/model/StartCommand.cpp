#include <chrono>
#include <exception>
#include <string>

#include "discs/DeleteGuard.h"
#include "discs/Leftovers.h"
#include "discs/TargetLock.h"
#include "model/MainModel.h"
#include "model/RunRules.h"
#include "run/WaitCursor.h"
#include "settings/DefaultFolders.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

// Marks a Start command as running for as long as it has not unwound, whichever way it ends: the
// window keeps Start disabled meanwhile, so no second run begins inside a pump of the first.
class ActiveRun {
 public:
  explicit ActiveRun(RunState& run) : run_(run) { run_.RunActive = true; }
  ~ActiveRun() { run_.RunActive = false; }
  ActiveRun(const ActiveRun&) = delete;
  ActiveRun& operator=(const ActiveRun&) = delete;

 private:
  RunState& run_;
};

std::string busyText(const Path& target) {
  return "Start will not make discs in \"" + pathText(target) +
         "\": another run is making discs there. Wait until it has ended, or choose another target "
         "folder.";
}

}  // namespace

Outcome MainModel::Start() {
  Outcome outcome;
  try {
    outcome.end = runStart(outcome);
  } catch (...) {
    outcome.end = RunEnd::Failed;
    outcome.error = std::current_exception();
  }
  // A refused Start has no run of its own; Cancel and the deletions then belong to none.
  if (outcome.end != RunEnd::NotStarted) {
    outcome.cancelRequested = Run.Cancelled;
    outcome.previousJobs = PreviousJobs;
  }
  outcome.source = params.SourcePath;
  return outcome;
}

RunEnd MainModel::BtnStartClick() {
  const Outcome outcome = Start();
  if (outcome.error) std::rethrow_exception(outcome.error);
  return outcome.end;
}

RunEnd MainModel::runStart(Outcome& outcome) {
  RunView& view = s_.view;
  const auto refuse = [&](Refusal why, std::string_view box) {
    outcome.refusal = why;
    outcome.reason = box;
    return RunEnd::NotStarted;
  };
  const auto refuseWithError = [&](Refusal why, const std::string& text) {
    view.showError(text);
    return refuse(why, text);
  };
  if (Run.RunActive) return refuse(Refusal::Busy, {});
  if (!folderEditsHold()) return refuse(Refusal::FolderEdit, {});
  if (!settingsHold()) return refuse(Refusal::Settings, {});
  const LocaleFormat& locale = s_.locale;

  Totals.ImageFirstDay = params.MonthCalendar;
  view.setDateRange("Starting Date: " + format::date(params.MonthCalendar, locale));
  Run.Cancelled = false;
  PreviousJobs = {};
  UpdateDiskSpace();

  if (const auto refusal = targetRefusal(params.TargetPath, params.SourcePath))
    return refuseWithError(Refusal::Target, *refusal);
  // Deleting the previous jobs empties the whole target folder: never a drive, the home folder or the
  // archive being copied.
  if (params.DeletePrior) {
    if (const auto refusal = deleteRefusal(params.TargetPath, params.SourcePath, homeFolder()))
      return refuseWithError(Refusal::DeleteGuard, *refusal);
  }
  // The target is this run's alone until Start has unwound; a second run is told at once. Taking
  // the lock makes a missing target, which leaves nothing to delete.
  const bool targetExisted = DirectoryExists(params.TargetPath);
  TargetLock hold;
  if (!hold.tryTake(params.TargetPath))
    return refuseWithError(Refusal::TargetInUse, busyText(params.TargetPath));

  // The space checks, while the window is still idle: the requested discs, and then the planned
  // discs' files, against the room the run will have.
  const DiscPlan plan = [&] {
    const WaitCursor wait(view);
    return PlanDiscs(false);
  }();
  bool adjust = false;
  if (plan.spaceCheck == SpaceCheck::NoFreeSpace)
    return refuseWithError(Refusal::NoFreeSpace, std::string(spaceCheckText(plan.spaceCheck)));
  if (spaceCheckAsks(plan.spaceCheck)) {
    if (!view.askWarningYesNo(spaceCheckText(plan.spaceCheck)))
      return refuse(Refusal::Declined, spaceCheckText(plan.spaceCheck));
    adjust = true;
  }

  // What lies beneath the target, seen just before it is deleted: another run's discs, the archive
  // or a folder elsewhere reached through a link the delete could not remove as one.
  if (params.DeletePrior && targetExisted) {
    if (const auto refusal = deleteContentsRefusal(params.TargetPath, params.SourcePath))
      return refuseWithError(Refusal::DeleteGuard, *refusal);
  }

  Run.Cancelled = false;
  const ActiveRun active(Run);
  EnableControls(false);
  removeLeftoverDeletions();
  removeLeftovers(params.TargetPath, AppUtil);

  if (params.DeletePrior && targetExisted) {
    view.setStatusLine("Deleting previous jobs");
    view.pump();
    deletePreviousJobs();
    // What could not be deleted would lie beside the new discs, taken for one of them: the run stops
    // before its first disc, naming it, and moves no first day on.
    if (!PreviousJobs) {
      EnableControls(true);
      view.setStatusLine("Operation Aborted");
      return RunEnd::Aborted;
    }
  }
  view.pump();

  for (int image = 0; image < params.ImagesToMake; ++image) {
    view.setFileProgress(0);
    view.setTotalProgress(0);
    UpdateDiskSpace();
    // What this disc removes before or while it is copied counts as free.
    const ByteCount freed = Disk.TargetDiskFree >= 0 ? plan.freedFor(image) : 0;
    const auto count = countBeforeImage(params.ImagesToMake, bytesPerImage(params.GbPerImage),
                                        Disk.TargetDiskFree + freed, adjust);
    // A disc whose files do not fit is not begun: in adjust mode the count ends the run before it.
    const bool noRoom = plan.noRoomFor(image);
    if (!count || (noRoom && (!adjust || image == 0))) {
      EnableControls(true);
      view.setStatusLine(kOutOfSpaceText);
      return RunEnd::OutOfSpace;
    }
    if (noRoom) {
      setImagesToMake(image);
      break;
    }
    if (*count != params.ImagesToMake) setImagesToMake(*count);
    view.pump();
    MakeNextImage();
    if (Run.Cancelled) {
      view.setWaitCursor(false);
      view.setStatusLine("Cancelled");
      return RunEnd::Cancelled;
    }
    if (nextFirstDayEndsRun(params.MonthCalendar, s_.clock.today())) break;
  }

  if (params.MonthCalendar < kEarliestDay) {
    params.MonthCalendar = s_.clock.today();
    params.FirstDay = format::date(params.MonthCalendar, locale);
    view.parametersChanged();
  }
  if (params.MakeInfFiles)
    view.setStatusBar(WriteAutorunFiles() ? "Complete and autorun.inf files created" : "Complete");
  EnableControls(true);
  view.setStatusLine("Operaton Complete");
  // The last disc begun found no line folder ("No lines found"): nothing of it was archived.
  return Lines.empty() ? RunEnd::NoLines : RunEnd::Complete;
}

void MainModel::MakeNextImage() {
  RunView& view = s_.view;
  view.setTotalProgress(0);
  FindLines();
  // A scan cut short by Cancel found no lines worth a message.
  if (Run.Cancelled) return;
  if (Lines.empty()) {
    view.showMessage("No lines found");
    return;
  }
  FindDays();
  // A search cut short leaves the tables half filled and the totals (the disc's name among them) of
  // the disc before, which is finished: nothing of it may be touched again.
  if (Run.Cancelled) return;
  CopyImage();
  if (Run.Cancelled) return;
  view.setStatusLine("Ready for DVD");
  view.pump();
  // A plan without a day leaves the calendar where it is: there is no last day to follow.
  if (Days.empty()) return;
  params.MonthCalendar = Days.last().DayDate + std::chrono::days{1};
  params.FirstDay = format::date(params.MonthCalendar, s_.locale);
  view.parametersChanged();
  SaveSettings(true);
}

}  // namespace halvecor

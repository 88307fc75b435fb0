#include <algorithm>
#include <chrono>
#include <string>

#include "build/Autorun.h"
#include "build/DeleteGuard.h"
#include "build/WholeFile.h"
#include "inventory/DayFolderWalk.h"
#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "util/DirectoryLister.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

constexpr std::string_view kCancelled = "Operation Cancelled.";
constexpr std::string_view kOutOfSpace = "Out of space. Operation Stopped.";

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

bool startsWithDot(const Path& name) {
  const auto& native = name.native();
  return !native.empty() && native.front() == '.';
}

}  // namespace

// --- the copy events ---------------------------------------------------------------------------

void MainModel::VrCopyFileBeforeOpen(ByteCount Size) {
  Run.CopyInProgress = true;
  Run.CurrentFileSize = Size;
  s_.view.setFileProgress(0);
}

void MainModel::VrCopyFileProgress(ByteCount BytesCopied) {
  // A file of 0 bytes leaves the bar where it is. The copier pumps right after this event.
  if (Run.CurrentFileSize > 0)
    s_.view.setFileProgress(static_cast<double>(BytesCopied) / static_cast<double>(Run.CurrentFileSize) *
                            100.0);
}

void MainModel::VrCopyFileAfterCopy() {
  Run.CopyInProgress = false;
  if (Run.Cancelled) {
    EnableControls(true);
    s_.view.setStatusBar("");
    s_.view.setStatusLine(kCancelled);
  }
}

// --- the image copy ----------------------------------------------------------------------------

// Copies every line's planned days into the image folder, lines in table order and, within a line,
// days in table order. A day folder is made just before its first file, so the image holds only lines
// and days with files. Errors of the copy are not caught: the file being copied is left as it was,
// the files copied before it stay.
void MainModel::CopyImage() {
  RunView& view = s_.view;
  view.setStatusLine("Copying files...");
  ImageBytesCopied = 0;
  ImageMegabytes = Totals.ImageBytes / kMegabyte;
  const Path imageFolder =
      P.TargetPath / (format::dayName(Totals.ImageFirstDay) + " to " + format::dayName(Totals.ImageLastDay));

  for (const Path& line : Lines.records()) {
    for (const DayRecord& day : Days.records()) {
      const Path dayFolder = imageFolder / line / pathFromText(day.DayName);
      const Path sourceDay = P.SourcePath / line / pathFromText(day.DayName);
      view.pump();
      bool folderMade = false;
      WalkDayFolder(sourceDay, P.FileExtension, view, Run, [&](const DirEntry& entry) {
        const Path source = sourceDay / entry.name;
        view.setStatusBar("Copying Files from " + pathText(source));
        if (!folderMade) {
          // A folder that cannot be made shows as the first file's create error.
          ForceDirectories(dayFolder);
          folderMade = true;
        }
        view.setStatusBar("Copying " + pathText(source));
        view.pump();
        ImageBytesCopied += entry.size;
        // The total bar moves in whole megabytes and counts the file in progress as done.
        const ByteCount megabytesCopied = ImageBytesCopied / kMegabyte;
        view.setTotalProgress(ImageMegabytes > 0 ? static_cast<double>(megabytesCopied) /
                                                       static_cast<double>(ImageMegabytes) * 100.0
                                                 : 0.0);
        // In progress from here on: the copier may pump before its helper has opened the source, and a
        // Cancel there must wait for this file like any other. Its end event clears the mark.
        Run.CopyInProgress = true;
        VrCopyFile.copy(source, dayFolder / entry.name, VrCopyFileEvents);
        view.pump();
      });
    }
  }
  view.setStatusBar("");
}

// --- the autorun files -------------------------------------------------------------------------

bool MainModel::WriteAutorunFiles() {
  bool found = false;
  DirectoryLister lister(P.TargetPath);
  while (const auto entry = lister.next()) {
    s_.view.pump();
    if (!entry->isDirectory || entry->system || startsWithDot(entry->name)) continue;
    found = true;
    writeWholeFile(P.TargetPath / entry->name / Path(autorun::kFileName),
                   autorun::content(pathText(entry->name)));
  }
  return found;
}

void MainModel::BtnMakeInfClick() {
  s_.view.setStatusBar(WriteAutorunFiles() ? "Autorun.inf files created" : "No autorun.inf files to make");
}

// --- the run -----------------------------------------------------------------------------------

void MainModel::BtnStartClick() {
  if (Run.RunActive) return;
  RunView& view = s_.view;
  const LocaleFormat& locale = s_.locale;

  Totals.ImageFirstDay = P.MonthCalendar;
  view.setDateRange("Starting Date: " + format::date(P.MonthCalendar, locale));
  Run.Cancelled = false;
  UpdateDiskSpace();

  // Deleting the previous jobs removes the whole target folder: never a drive, the home folder or the
  // archive being copied.
  if (P.DeletePrior) {
    if (const auto refusal = deleteRefusal(P.TargetPath, P.SourcePath, homeFolder())) {
      view.showError(*refusal);
      return;
    }
  }

  // The space check, while the window is still idle.
  bool adjust = false;
  {
    const ByteCount required = ByteCount{P.ImagesToMake} * bytesPerImage(P.GbPerImage);
    const ByteCount available = P.DeletePrior ? Disk.TargetDiskSize : Disk.TargetDiskFree;
    if (required > available) {
      if (P.DeletePrior) {
        if (!view.askWarningYesNo("The disk is not big enough to make the requested DVD sources.\n"
                                  "Adjust the amount and continue?"))
          return;
      } else if (Disk.TargetDiskFree < 100) {
        view.showError("There is not enough free space on the target path.");
        return;
      } else if (!view.askWarningYesNo("There is not enough free space to make the requested DVD sources.\n"
                                       "Adjust the amount and continue?")) {
        return;
      }
      adjust = true;
    }
  }

  Run.Cancelled = false;
  const ActiveRun active(Run);
  EnableControls(false);

  if (P.DeletePrior && DirectoryExists(P.TargetPath)) {
    view.setStatusLine("Deleting previous jobs");
    view.pump();
    if (!AppUtil.DeleteFolder(P.TargetPath, false)) view.showMessage("Operation Aborted");
  }
  view.pump();

  for (int image = 0; image < P.ImagesToMake; ++image) {
    view.setFileProgress(0);
    view.setTotalProgress(0);
    UpdateDiskSpace();
    const ByteCount perImage = bytesPerImage(P.GbPerImage);
    if (ByteCount{P.ImagesToMake} * perImage > Disk.TargetDiskFree) {
      if (adjust) {
        const ByteCount fits = perImage > 0 ? Disk.TargetDiskFree / perImage : 0;
        if (fits <= 0) {
          EnableControls(true);
          view.setStatusLine(kOutOfSpace);
          return;
        }
        setImagesToMake(static_cast<int>(std::min<ByteCount>(fits, kMaxImages)));
      } else if (perImage > Disk.TargetDiskFree) {
        EnableControls(true);
        view.setStatusLine(kOutOfSpace);
        return;
      }
    }
    view.pump();
    MakeNextImage();
    if (Run.Cancelled) {
      view.setWaitCursor(false);
      view.setStatusLine("Cancelled");
      return;
    }
    // The next first day is yesterday or later: nothing more can be planned.
    if (P.MonthCalendar >= s_.clock.today() - std::chrono::days{1}) break;
  }

  if (P.MonthCalendar < kEarliestDay) {
    P.MonthCalendar = s_.clock.today();
    P.FirstDay = format::date(P.MonthCalendar, locale);
    view.parametersChanged();
  }
  if (P.MakeInfFiles)
    view.setStatusBar(WriteAutorunFiles() ? "Complete and autorun.inf files created" : "Complete");
  EnableControls(true);
  view.setStatusLine("Operaton Complete");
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
  CopyImage();
  if (Run.Cancelled) return;
  view.setStatusLine("Ready for DVD");
  view.pump();
  // A plan without a day leaves the calendar where it is: there is no last day to follow.
  if (Days.empty()) return;
  P.MonthCalendar = Days.last().DayDate + std::chrono::days{1};
  P.FirstDay = format::date(P.MonthCalendar, s_.locale);
  view.parametersChanged();
  SaveSettings(true);
}

}  // namespace halvecor

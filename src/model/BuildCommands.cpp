#include <algorithm>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "discs/Autorun.h"
#include "discs/DeleteGuard.h"
#include "discs/DiscDigests.h"
#include "discs/DiscMark.h"
#include "discs/DiscNames.h"
#include "discs/DiscSurvey.h"
#include "discs/DiscWriter.h"
#include "discs/FileErrors.h"
#include "discs/Leftovers.h"
#include "discs/Manifest.h"
#include "discs/TargetLock.h"
#include "inventory/DayFolderWalk.h"
#include "model/DiscPlanner.h"
#include "model/MainModel.h"
#include "model/PlanText.h"
#include "model/RunRules.h"
#include "run/WaitCursor.h"
#include "settings/DefaultFolders.h"
#include "util/DirectoryLister.h"
#include "util/FileSpace.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

constexpr std::string_view kCancelled = "Operation Cancelled.";

// What the plan counted for one day, and what the copy found: a day whose files changed after the
// plan must not make a disc that looks finished.
struct DayTally {
  FileCount files = 0;
  ByteCount bytes = 0;
};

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
// days in table order: the day folders the plan counted, and no other. A day folder is made just
// before its first file, so the image holds only lines and days with files. Errors of the copy are
// not caught: the file being copied is left as it was, the files copied before it stay.
// While the image folder is being made it carries the being-made mark (discs/DiscMark.h), put in
// before its first file, or before anything changes in a folder made again, and on the disk before
// anything else of the disc changes; it is taken out once every planned file, and the manifest, is
// on the disk (discs/DiscWriter.h), and the mark's removal is on the disk before this returns, so the
// first day saved next never passes a disc a power cut could undo. An unfinished folder of the same
// first day, left by an earlier run, is removed first. Files that changed after the plan (a size or
// time that moved during a copy, a day whose files or bytes are no longer those counted, more bytes
// than the plan holds) end the copy with a CopyError, as two names the target takes for one end it
// with a NameClashError: the disc stays marked and no first day is saved for it. With checksum files
// on, the image's manifest is written once every planned file is in place, before the mark is taken
// out; a cancelled or failed image has none.
void MainModel::CopyImage() {
  RunView& view = s_.view;
  view.setStatusLine("Copying files...");
  ImageBytesCopied = 0;
  ImageMegabytes = Totals.ImageBytes / kMegabyte;
  const std::string firstDayName = format::dayName(Totals.ImageFirstDay);
  const Path imageName = pathFromText(firstDayName + " to " + format::dayName(Totals.ImageLastDay));
  const Path imageFolder = params.TargetPath / imageName;
  // Found by the plan too, before anything of the disc changes.
  if (Totals.ImageFiles > 0)
    if (const auto blocked = discFolderBlocked(imageFolder)) throw std::runtime_error(*blocked);
  if (!Days.empty()) removeUnfinishedDiscs(firstDayName);
  const bool remade = !Days.empty() && isRealFolder(imageFolder);
  const bool checksums = params.MakeChecksumFiles;
  // The manifest's lines in the order of the copies, each waiting for its digest from digests.
  std::string manifestText;
  std::vector<std::size_t> manifestLines;
  DiscDigests digests;
  DiscNames names(s_.foldsCase(params.TargetPath), remade);

  // Made with the image folder, before its first file, or at once for a folder made again.
  std::optional<DiscWriter> disc;
  const auto beginImage = [&](const Path& forFile) {
    disc.emplace(params.TargetPath, files_);
    beginDisc(*disc, imageName, forFile);
    // A manifest from an earlier run into this folder would vouch for files this copy replaces.
    manifest::remove(imageFolder, *disc);
    VrCopyFile.setFlushEachCopy(disc->flushesEachCopy());
  };
  if (remade) beginImage(imageFolder);
  ByteCount bytesOnDisc = 0;
  std::vector<DayTally> found(Days.recordCount());
  for (std::size_t l = 0; l < Lines.recordCount(); ++l) {
    const Path& line = Lines.records()[l];
    for (std::size_t d = 0; d < Days.recordCount(); ++d) {
      const DayRecord& day = Days.records()[d];
      // The day's folder within a line, within the disc and in the archive.
      const Path dayInLine = line / pathFromText(day.DayName);
      const Path dayName = imageName / dayInLine;
      const Path dayFolder = params.TargetPath / dayName;
      const Path sourceDay = params.SourcePath / dayInLine;
      view.pump();
      if (!day.countedIn(l)) continue;  // a folder the plan passed over, or none
      bool folderMade = false;
      WalkDayFolder(sourceDay, params.FileExtension, view, Run, [&](const DirEntry& entry) {
        const Path source = sourceDay / entry.name;
        const Path destination = dayFolder / entry.name;
        view.setFileBeingCopied("Copying Files from " + pathText(source));
        if (bytesOnDisc + entry.size > Totals.ImageBytes) throw CopyError(changedWhileCopiedText(source));
        if (const auto clash = names.add(dayInLine / entry.name))
          throw NameClashError(params.SourcePath / clash->added, params.SourcePath / clash->given);
        if (!disc) beginImage(destination);
        if (!folderMade) {
          if (remade) clearWayTo(imageFolder, dayInLine, destination, AppUtil);
          disc->makeFolders(dayName, destination);
          folderMade = true;
        }
        view.setFileBeingCopied("Copying " + pathText(source));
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
        VrCopyFile.copy(source, disc->placeFor(destination), VrCopyFileEvents, entry.size,
                        checksums ? &digests : nullptr);
        disc->copied(destination);
        // The size the copy opened, which the copier held to the end: what the disc now holds.
        bytesOnDisc += Run.CurrentFileSize;
        found[d].files += 1;
        found[d].bytes += Run.CurrentFileSize;
        if (bytesOnDisc > Totals.ImageBytes) throw CopyError(changedWhileCopiedText(source));
        if (checksums) {
          manifestLines.push_back(manifestText.size());
          manifestText += manifest::line({}, manifest::relativeName(dayInLine / entry.name));
        }
        view.pump();
      });
    }
  }
  // A cancelled disc's hashes stop; the window stays live while a read in hand ends.
  if (Run.Cancelled) digests.stop([&] { view.pump(); });
  if (disc && !Run.Cancelled) {
    for (std::size_t d = 0; d < Days.recordCount(); ++d) {
      const DayRecord& day = Days.records()[d];
      if (found[d].files != day.FileCount || found[d].bytes != day.ByteCount)
        throw CopyError(
            "Cannot finish the disc \"" + pathText(imageFolder) + "\". The files of " + day.DayName +
            " changed while they were being copied: " + std::to_string(day.FileCount) + " files of " +
            std::to_string(day.ByteCount) + " bytes were planned, " + std::to_string(found[d].files) +
            " files of " + std::to_string(found[d].bytes) + " bytes were copied.");
    }
    // The last large files may still be hashed: the window stays live, and a Cancel there leaves the
    // disc marked, as a Cancel during its last copy would.
    if (checksums) {
      const auto made = digests.finish([&] {
        view.pump();
        return !Run.Cancelled;
      });
      if (!made) {
        view.setStatusBar("");
        return;
      }
      for (std::size_t i = 0; i < manifestLines.size(); ++i)
        manifest::setDigest(manifestText, manifestLines[i], (*made)[i]);
    }
    // A folder made again keeps the disc's files alone, and goes when it has none (let go of first:
    // Windows deletes no folder held open).
    if (remade && names.empty()) disc.reset();
    const bool kept = !remade || removeStrays(imageFolder, names, AppUtil);
    if (kept && checksums) manifest::write(imageFolder, manifestText, *disc);
    // On the disk, the mark gone too, before the caller saves a first day past the disc.
    if (kept) finishDisc(*disc, imageFolder);
  }
  view.setStatusBar("");
}

// --- the autorun files -------------------------------------------------------------------------

bool MainModel::WriteAutorunFiles() {
  bool found = false;
  DiscWriter labels(params.TargetPath, files_);
  DirectoryLister lister(params.TargetPath);
  while (const auto entry = lister.next()) {
    s_.view.pump();
    // A disc folder only, by its name: a label never goes into the archive or any other folder.
    if (!entry->isDirectory || entry->system || !isDiscName(pathText(entry->name))) continue;
    const Path folder = params.TargetPath / entry->name;
    // A disc still being made, or cut short, is no disc to label; nor is one whose recorder line is
    // itself named autorun.inf, where the label cannot go, nor a link to a folder elsewhere, which
    // this program did not make and writes nothing through.
    const Path file = folder / Path(autorun::kFileName);
    if (isBeingMade(folder) || DirectoryExists(file) || isLink(folder)) continue;
    found = true;
    labels.placeFile(file, autorun::content(pathText(entry->name)));
  }
  labels.flush();
  return found;
}

void MainModel::BtnMakeInfClick() {
  if (!folderEditsHold() || !settingsHold()) return;
  if (const auto refusal = targetRefusal(params.TargetPath, params.SourcePath)) {
    s_.view.showError(*refusal);
    return;
  }
  // Labelling with the target to itself, it first clears what runs cut short left there; while a run
  // makes discs there (inside a pump of this one's, or another program's) those are its files of the
  // moment, and the labels go without.
  TargetLock hold;
  bool alone = false;
  try {
    alone = DirectoryExists(params.TargetPath) && hold.tryTake(params.TargetPath);
  } catch (const std::runtime_error&) {
    // A target that takes no lock file (a read-only one) has had nothing written by a run either; the
    // labels say for themselves why they cannot go.
  }
  if (alone) {
    removeLeftoverDeletions();
    removeLeftovers(params.TargetPath, AppUtil);
  }
  s_.view.setStatusBar(WriteAutorunFiles() ? "Autorun.inf files created" : "No autorun.inf files to make");
}

// --- the preview --------------------------------------------------------------------------------

DiscPlan MainModel::PlanDiscs(bool adjust, std::function<bool()> cancelRequested) const {
  DiscPlanner planner(params, {s_.clock, s_.locale, s_.diskFigures, s_.visibleFolder, s_.foldsCase});
  planner.setCancelRequest(std::move(cancelRequested));
  return planner.plan(adjust);
}

void MainModel::BtnPreviewClick() {
  if (Run.RunActive || !folderEditsHold() || !settingsHold()) return;
  std::vector<std::string> lines;
  {
    const WaitCursor wait(s_.view);
    lines = planPreviewLines(PlanDiscs(true), s_.locale);
  }
  s_.view.showPlanPreview(lines);
}

}  // namespace halvecor

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "discs/CopyJob.h"
#include "discs/DiscMark.h"
#include "discs/DiscNames.h"
#include "discs/TargetLock.h"
#include "model/MainModel.h"
#include "util/DirectoryLister.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// What a delete left behind, for the operator.
std::string cannotDeleteText(const DeleteResult& result) {
  return "Cannot delete \"" + pathText(result.leftover) + "\". " + result.reason;
}

// The name a folder of the target takes just before it is deleted: a dot-name, which no disc has and
// which the labels, plan and verify pass over. A delete cut short (a power cut, a file that cannot go)
// then never leaves part of a disc under a disc's name, where it would look finished.
constexpr std::string_view kDeletingPrefix = ".halvecor-deleting-";

}  // namespace

// Deletes folder, an entry of the target, out of sight: renamed to a name of this run's own first (the
// rename on the disk before anything in it goes), then deleted. A folder that cannot be renamed (one
// held open, on a system that refuses that) is deleted where it is. What cannot be deleted is named as
// it was inside folder.
DeleteResult MainModel::deleteOutOfSight(const Path& folder) {
  static int deletions = 0;
  const Path hidden = params.TargetPath / pathFromText(std::string(kDeletingPrefix) + processIdText() + "-" +
                                                       std::to_string(++deletions));
  if (files_.rename(folder, hidden) != 0) return AppUtil.DeleteFolder(folder, false);
  if (const SystemError error = files_.flushFolder(params.TargetPath)) {
    // Not on the disk, the new name could be undone under a half-deleted disc: nothing is deleted.
    files_.rename(hidden, folder);
    DeleteResult result;
    result.complete = false;
    result.leftover = folder;
    result.reason = systemReason(error);
    return result;
  }
  DeleteResult result = AppUtil.DeleteFolder(hidden, false);
  if (!result) result.leftover = folder / result.leftover.lexically_relative(hidden);
  return result;
}

// What an earlier run's deletion left when it was cut short goes before this run makes discs; what
// still cannot go stays out of sight.
void MainModel::removeLeftoverDeletions() {
  std::vector<Path> leftovers;
  {
    DirectoryLister lister(params.TargetPath);
    while (const auto entry = lister.next())
      if (entry->isDirectory && pathText(entry->name).starts_with(kDeletingPrefix))
        leftovers.push_back(params.TargetPath / entry->name);
  }
  for (const Path& folder : leftovers) AppUtil.DeleteFolder(folder, false);
}

// A disc folder that an earlier run left unfinished from firstDayName goes before the disc of that
// first day is made again, whatever its last day was then: otherwise it would stay beside the new one,
// half filled.
void MainModel::removeUnfinishedDiscs(const std::string& firstDayName) {
  const std::string prefix = firstDayName + " to ";
  for (const Path& name : unfinishedDiscs(params.TargetPath)) {
    if (!pathText(name).starts_with(prefix)) continue;
    const DeleteResult removed = deleteOutOfSight(params.TargetPath / name);
    if (!removed)
      throw std::runtime_error("Cannot remove the unfinished disc folder \"" +
                               pathText(params.TargetPath / name) + "\" before it is made again. " +
                               cannotDeleteText(removed));
  }
}

// "Delete Old Files First": every entry of the target folder, files and links as well as folders, but
// the run's lock file, which must stay held (discs/TargetLock.h). Goes on past what cannot be removed;
// PreviousJobs then names the first such item, which the status bar shows beside "Operation Aborted",
// and Start stops there.
void MainModel::deletePreviousJobs() {
  std::vector<Path> entries;
  {
    DirectoryLister lister(params.TargetPath);
    while (const auto entry = lister.next())
      if (entry->name != Path(kTargetLockName)) entries.push_back(params.TargetPath / entry->name);
  }
  PreviousJobs = {};
  for (const Path& entry : entries) {
    DeleteResult removed = isRealFolder(entry) ? deleteOutOfSight(entry) : AppUtil.DeleteFolder(entry, false);
    if (!removed && PreviousJobs) PreviousJobs = std::move(removed);
  }
  if (PreviousJobs) return;
  s_.view.setStatusBar(cannotDeleteText(PreviousJobs));
  s_.view.showMessage("Operation Aborted");
}

}  // namespace halvecor

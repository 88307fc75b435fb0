#include <stdexcept>
#include <string>
#include <vector>

#include "build/DiscMark.h"
#include "build/TargetLock.h"
#include "model/MainModel.h"
#include "util/DirectoryLister.h"

namespace halvecor {

namespace {

// What a delete left behind, for the operator.
std::string cannotDeleteText(const DeleteResult& result) {
  return "Cannot delete \"" + pathText(result.leftover) + "\". " + result.reason;
}

}  // namespace

// A disc folder that an earlier run left unfinished from firstDayName goes before the disc of that
// first day is made again, whatever its last day was then: otherwise it would stay beside the new one,
// half filled.
void MainModel::removeUnfinishedDiscs(const std::string& firstDayName) {
  const std::string prefix = firstDayName + " to ";
  for (const Path& name : unfinishedDiscs(P.TargetPath)) {
    if (!pathText(name).starts_with(prefix)) continue;
    const DeleteResult removed = AppUtil.DeleteFolder(P.TargetPath / name, false);
    if (!removed)
      throw std::runtime_error("Cannot remove the unfinished disc folder \"" + pathText(P.TargetPath / name) +
                               "\" before it is made again. " + cannotDeleteText(removed));
  }
}

// "Delete Old Files First": every entry of the target folder, files and links as well as folders, but
// the run's lock file, which must stay held (build/TargetLock.h). Goes on past what cannot be removed;
// PreviousJobs then names the first such item, which the status bar shows beside "Operation Aborted".
void MainModel::deletePreviousJobs() {
  std::vector<Path> entries;
  {
    DirectoryLister lister(P.TargetPath);
    while (const auto entry = lister.next())
      if (entry->name != Path(kTargetLockName)) entries.push_back(P.TargetPath / entry->name);
  }
  PreviousJobs = {};
  for (const Path& entry : entries) {
    DeleteResult removed = AppUtil.DeleteFolder(entry, false);
    if (!removed && PreviousJobs) PreviousJobs = std::move(removed);
  }
  if (PreviousJobs) return;
  s_.view.setStatusBar(cannotDeleteText(PreviousJobs));
  s_.view.showMessage("Operation Aborted");
}

}  // namespace halvecor

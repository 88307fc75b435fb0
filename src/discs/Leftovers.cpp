#include "discs/Leftovers.h"

#include <vector>

#include "discs/CopyJob.h"
#include "discs/DiscMark.h"
#include "discs/FileErrors.h"
#include "util/DirectoryLister.h"
#include "util/FileSpace.h"
#include "util/Folders.h"

namespace halvecor {

namespace {

bool isRealFolder(const Path& path) {
  const auto space = fileSpace(path);
  return space && space->isFolder;
}

// The entries of folder that are a run's own, and its real folders beside them.
struct Listed {
  std::vector<Path> leftovers;
  std::vector<Path> folders;
};

Listed list(const Path& folder) {
  Listed listed;
  DirectoryLister lister(folder);
  while (const auto entry = lister.next()) {
    const Path path = folder / entry->name;
    if (isPartialCopyName(entry->name))
      listed.leftovers.push_back(path);
    else if (entry->isDirectory && isRealFolder(path))
      listed.folders.push_back(path);
  }
  return listed;
}

// A disc is changed below its root only while it carries its mark, so a finished one is looked at
// there alone; an unfinished one, all through.
void removeInDisc(const Path& folder, bool whole, TAppUtil& appUtil) {
  const Listed listed = list(folder);
  for (const Path& leftover : listed.leftovers)
    if (const DeleteResult removed = appUtil.DeleteFolder(leftover, false); !removed)
      throw FileError("Cannot remove \"" + pathText(removed.leftover) +
                      "\", which a run cut short left in the disc folder \"" + pathText(folder) + "\". " +
                      removed.reason);
  if (whole)
    for (const Path& inside : listed.folders) removeInDisc(inside, true, appUtil);
}

}  // namespace

void removeLeftovers(const Path& target, TAppUtil& appUtil) {
  const Listed listed = list(target);
  for (const Path& leftover : listed.leftovers) appUtil.DeleteFolder(leftover, false);
  for (const Path& disc : listed.folders)
    if (!startsWithDot(disc.filename())) removeInDisc(disc, isBeingMade(disc), appUtil);
}

}  // namespace halvecor

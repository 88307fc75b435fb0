/*
 * Tests, writes and removes the being-made mark of a disc folder, and scans a target's sub-folders
 * for it. Each call builds the mark's path afresh from the folder it is given, so the functions
 * share no state.
 */
#include "build/DiscMark.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "build/FileErrors.h"
#include "build/WholeFile.h"
#include "util/DirectoryLister.h"
#include "util/FileSpace.h"
#include "util/Folders.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// The mark's text is never read back: only whether the file exists is tested.
constexpr std::string_view kMarkText =
    "A run is making this disc, or was cut short while making it. The next run from its first day "
    "makes it again.\r\n";

Path markOf(const Path& discFolder) {
  return discFolder / Path(kBeingMadeName);
}

}  // namespace

bool isBeingMade(const Path& discFolder) {
  return fileSpace(markOf(discFolder)).has_value();
}

void markBeingMade(const Path& discFolder) {
  writeWholeFile(markOf(discFolder), kMarkText);
}

void clearBeingMade(const Path& discFolder) {
  if (const std::error_code ec = removeEntry(markOf(discFolder)))
    throw std::runtime_error("Cannot remove file \"" + pathText(markOf(discFolder)) + "\". " +
                             systemReason(ec));
}

std::vector<Path> unfinishedDiscs(const Path& target) {
  std::vector<Path> names;
  DirectoryLister lister(target);
  // Only folders are tested, and the entry names are kept rather than full paths. They are sorted
  // afterwards, so the result does not depend on the listing's order.
  while (const auto entry = lister.next())
    if (entry->isDirectory && isBeingMade(target / entry->name)) names.push_back(entry->name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace halvecor

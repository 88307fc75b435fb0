#include "discs/DiscMark.h"

#include <algorithm>
#include <system_error>

#include "discs/DiscWriter.h"
#include "util/DirectoryLister.h"
#include "util/FileSpace.h"
#include "util/Folders.h"

namespace halvecor {

namespace {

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

void beginDisc(DiscWriter& writer, const Path& name, const Path& forFile) {
  const Path discFolder = writer.target() / name;
  const auto there = fileSpace(discFolder);
  if (there && there->isFolder) {
    // A finished disc made again: its name stands already, and the mark comes in as a whole file.
    writer.placeFile(markOf(discFolder), kMarkText);
    writer.flush();
    return;
  }
  writer.placeFolderWith(name, Path(kBeingMadeName), kMarkText, forFile);
}

void finishDisc(DiscWriter& writer, const Path& discFolder) {
  writer.flush();
  writer.removeFile(markOf(discFolder));
  writer.flush();
}

void markBeingMade(const Path& discFolder) {
  FileSystemCalls system;
  DiscWriter writer(discFolder.parent_path(), system);
  writer.placeFile(markOf(discFolder), kMarkText);
  writer.flush();
}

std::vector<Path> unfinishedDiscs(const Path& target) {
  std::vector<Path> names;
  DirectoryLister lister(target);
  while (const auto entry = lister.next())
    // A dot-name is no disc: a folder of a run's own that never took a disc's name.
    if (entry->isDirectory && !startsWithDot(entry->name) && isBeingMade(target / entry->name))
      names.push_back(entry->name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace halvecor

/*
 * Turns the result of createFolders into a bool, throwing on an empty path.
 */
#include "util/Folders.h"

namespace halvecor {

bool ForceDirectories(const Path& folder) {
  if (folder.empty()) throw std::runtime_error("Unable to create directory");
  return !createFolders(folder);
}

}  // namespace halvecor

#pragma once

#include <stdexcept>
#include <system_error>

#include "util/Types.h"

namespace halvecor {

// Creates folder with every missing parent; true when it is an existing folder afterwards.
// Throws std::runtime_error("Unable to create directory") for an empty path.
bool ForceDirectories(const Path& folder);

// Creates folder with every missing parent. No error when it is an existing folder afterwards;
// otherwise the system's reason (a file in the way, no right to write; Windows: a device path).
std::error_code createFolders(const Path& folder);

// Whether path names an existing folder (following a symbolic link).
bool DirectoryExists(const Path& path);

// Whether folder is one or could be made, creating nothing: it names no device, and no file stands at
// it or at any folder above it.
bool canBeFolder(const Path& folder);

// Whether a folder entry's name starts with a dot: hidden by convention, and the name of every
// folder and file this program makes for itself in a target (a disc being deleted, a lock, a mark).
inline bool startsWithDot(const Path& name) {
  const auto& native = name.native();
  return !native.empty() && native.front() == '.';
}

// Removes one entry: a file, a link itself (never what it names) or an empty folder. A path that names
// nothing is nothing to do.
std::error_code removeEntry(const Path& path);

}  // namespace halvecor

#pragma once

#include <stdexcept>

#include "util/Types.h"

namespace halvecor {

// Creates folder with every missing parent; true when it is an existing folder afterwards.
// Throws std::runtime_error("Unable to create directory") for an empty path.
bool ForceDirectories(const Path& folder);

// Whether path names an existing folder (following a symbolic link).
bool DirectoryExists(const Path& path);

}  // namespace halvecor

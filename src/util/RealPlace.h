#pragma once

// Windows only: included by *Win32.cpp files. Elsewhere a folder reached without a symbolic link lies
// where its path says, and the walks that need it see links for what they are.

#include <optional>

#include "util/Types.h"

namespace halvecor {

// Where path really is: its absolute path with every symbolic link and junction on the way seen
// through, as the system names an open handle of it (the final path of the handle, which also sees
// through a link the system shows as a plain folder). nullopt when it cannot be opened.
std::optional<Path> realPlace(const Path& path);

// Whether the real place inner is outer or lies beneath it (both from realPlace), letter case
// ignored.
bool isWithin(const Path& inner, const Path& outer);

}  // namespace halvecor

#pragma once

#include <optional>

#include "util/Types.h"

namespace halvecor {

// Where path really is: its absolute path with every symbolic link and junction on the way seen
// through, as the system names an open handle of it (the final path of the handle on Windows, which
// also sees through a link the system shows as a plain folder; realpath elsewhere). nullopt when it
// cannot be opened.
std::optional<Path> realPlace(const Path& path);

// Whether the real place inner is outer or lies beneath it (both from realPlace), names compared as
// the system compares them (letter case ignored on Windows).
bool isWithin(const Path& inner, const Path& outer);

}  // namespace halvecor

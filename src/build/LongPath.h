#pragma once

#include <string>

#include "util/Types.h"

namespace halvecor {

// Windows: the path in the "\\?\" form that lifts the 260-character limit (absolute, normalised,
// backslashes; "\\?\UNC\server\share\..." for a network path).
std::wstring longPathW(const Path& path);

}  // namespace halvecor

#pragma once

#include <string>

#include "util/Types.h"

namespace halvecor {

// Windows: the path in the "\\?\" form ("\\?\UNC\server\share\..." for a network path), which the
// wide-character calls take exactly as written: no 260-character limit, and no name changed on the way,
// so a folder "L3." or "L4 " and a file "CON" or "aux.au" are reached under their own names. A path
// already in that form, or a device path ("\\.\"), is given back as it is. A relative path is taken
// from the current folder (or drive) without passing its names through the system's rewriting; "/"
// becomes "\", and "." and ".." steps are resolved by their text, never above the drive or share.
std::wstring longPathW(const Path& path);

// The length of the root of a path in the long form: "\\?\C:\", "\\?\UNC\server\share\", or the
// first name after "\\?\" or "\\.\" (a volume or a device). A path no longer than its root names a
// drive, a share or a device itself.
std::size_t longPathRootLength(const std::wstring& longPath);

// A path in the long form as the calls that do not take it want it (the shell, the free space of a
// share): "\\?\C:\x" as "C:\x", "\\?\UNC\server\share\x" as "\\server\share\x"; other forms as they are.
std::wstring plainPathW(const std::wstring& longPath);

}  // namespace halvecor

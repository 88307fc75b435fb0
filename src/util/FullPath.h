#pragma once

#include "util/Types.h"

namespace halvecor {

// A folder as the operator gave it (typed into an edit, picked, stored in the settings, named on the
// command line), made absolute by the system's own reckoning, as every other program of the platform
// would take the same text. Windows: GetFullPathNameW, so "\\server\share\discs" stays a network
// path, "\\?\" and "\\?\UNC\" forms stay as written, the current drive and folder fill in what is
// missing, and the last name loses its trailing spaces and dots as it does everywhere in Windows
// ("T:\discs " is "T:\discs"); a name that Windows takes for a device ("C:\x\CON") comes back as the
// device path ("\\.\CON"). Elsewhere: absolute from the current folder, "." and ".." resolved by their
// text. An empty path, or one the system cannot make absolute, is given back as it is.
Path fullPath(const Path& given);

// The same path in the form the standard library's file calls read: Windows: "\\?\C:\x" as "C:\x",
// "\\?\UNC\server\share\x" as "\\server\share\x"; any other path, and every path elsewhere, as it is.
Path plainForm(const Path& path);

// Whether path names a device rather than a file or folder: Windows' "\\.\" form (a drive's volume,
// "\\.\T:\", or a device such as "\\.\CON"). Never elsewhere.
bool isDevicePath(const Path& path);

}  // namespace halvecor

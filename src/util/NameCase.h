#pragma once

#include "util/Types.h"

namespace halvecor {

// Whether the file system that holds folder takes two names that differ only in letter case for one
// name, so that a second file copied there under the other case replaces the first. A folder not made
// yet is asked about through its nearest existing parent, which it will live in. Always on Windows.
// Elsewhere: a folder marked to fold case (the casefold attribute of ext4, f2fs and tmpfs), a FAT or
// exFAT file system, or one that finds a name created in a folder of the probe's own there under the
// name in the other case (a share of a Windows server, exFAT through FUSE); false when none of that
// can be told (a folder that may not be written).
bool fileSystemFoldsCase(const Path& folder);

// A name in the form under which the names such a file system takes for one compare equal: its
// letters in upper case. Bytes that are no UTF-8 stay as they are.
Path::string_type caseKey(const Path& name);

}  // namespace halvecor

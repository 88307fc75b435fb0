#pragma once

#include "util/Types.h"

namespace halvecor {

// The target's drive figures. -1 when they cannot be read; 0 before the first query.
struct DiskFigures {
  ByteCount TargetDiskSize = 0;
  ByteCount TargetDiskFree = 0;
};

// Total bytes and bytes free for the current user of the file system that holds target. Windows:
// the drive named by the path's first letter, -1 for a path without one (a network path, an empty
// or relative path). Elsewhere: the nearest existing folder of an absolute path, -1 for an empty or
// relative path or when the query fails.
DiskFigures queryDiskFigures(const Path& target);

}  // namespace halvecor

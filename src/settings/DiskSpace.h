#pragma once

#include "util/Types.h"

namespace halvecor {

// The target's drive figures. -1 when they cannot be read; 0 before the first query.
struct DiskFigures {
  ByteCount TargetDiskSize = 0;
  ByteCount TargetDiskFree = 0;
  // The file system's allocation unit (block or cluster): every file takes a whole number of them.
  // 0 when unknown.
  ByteCount AllocationUnit = 0;
};

// Total bytes, bytes free for the current user and the allocation unit of the file system that
// holds target. Windows:
// the drive named by the path's first letter, -1 for a path without one (a network path, an empty
// or relative path). Elsewhere: the nearest existing folder of an absolute path, -1 for an empty or
// relative path or when the query fails.
DiskFigures queryDiskFigures(const Path& target);

}  // namespace halvecor

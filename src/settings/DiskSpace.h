#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "util/Types.h"

namespace halvecor {

// The target's drive figures. -1 when they cannot be read; 0 before the first query.
struct DiskFigures {
  ByteCount TargetDiskSize = 0;
  ByteCount TargetDiskFree = 0;
  // The file system's allocation unit (block or cluster): every file takes a whole number of them.
  // 0 when unknown.
  ByteCount AllocationUnit = 0;
  // Whether the target names a drive, by which the count rule holds the number of images within the
  // free space. A network path names none (Windows: a path that does not begin with a drive letter):
  // the count rule then takes the free space as unknown, while Start's space check and the plan go
  // by the share's own figures above.
  bool NamesDrive = true;
  // Files and folders the file system can still create for the current user (its free inodes); -1
  // where it sets no such limit or cannot tell.
  std::int64_t FreeFiles = -1;
  // The longest name and the longest path it takes (bytes elsewhere, UTF-16 units on Windows); 0 when
  // unknown.
  std::int64_t NameMax = 0;
  std::int64_t PathMax = 0;
  // Whether its folders keep their entries in blocks of the allocation unit, as ext2, ext3 and ext4
  // do: a folder of many files then certainly takes what its entries fill.
  bool FoldersInBlocks = false;
};

// What the system says of the file system that holds the folder given (on Windows with a trailing "\"):
// total bytes, bytes free for the current user, the allocation unit and the other figures it has;
// nullopt when it cannot say.
using VolumeQuery = std::function<std::optional<DiskFigures>(const Path& root)>;

// Total bytes, bytes free for the current user and the allocation unit of the file system that
// holds target. Windows: a path that begins with a letter is on the drive of that letter; a network
// path ("\\server\share\...", also in the "\\?\UNC\" form) on its share, and a "\\?\C:\..." path on
// its drive, neither of them naming a drive for the count rule; anything else (an empty or relative
// path, a device) has -1. Each is asked at the target itself, or at its nearest existing folder (in
// the "\\?\" form), or where none exists at the root of its drive ("C:\") or share
// ("\\server\share\"): a volume mounted in a folder (or reached through a junction) answers for
// itself. Elsewhere: the nearest existing folder of an absolute path, -1 for an empty or relative
// path. -1 also when the query fails, and when a folder on the way may not be looked at.
DiskFigures queryDiskFigures(const Path& target);
// The same with the system's answers given by volume (the system's own query in the form above).
DiskFigures diskFiguresOf(const Path& target, const VolumeQuery& volume);

}  // namespace halvecor

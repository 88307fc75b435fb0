#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "util/DirectoryLister.h"
#include "util/Types.h"

namespace halvecor {

// Bytes on the target, as a range: a count cannot tell whether a new folder takes a unit or exactly
// where a sparse file's data lies.
struct SpaceRange {
  ByteCount least = 0;
  ByteCount most = 0;
};

// The target file system's allocation unit (block or cluster): every file takes whole units.
class AllocationUnit {
 public:
  explicit AllocationUnit(ByteCount unit) : unit_(unit > 0 ? unit : 1) {}
  ByteCount bytes() const { return unit_; }
  // The whole units that bytes take: a size of exactly n units takes n.
  ByteCount roundUp(ByteCount bytes) const { return bytes <= 0 ? 0 : (bytes + unit_ - 1) / unit_ * unit_; }

 private:
  ByteCount unit_;
};

// What deleting path (a file, a link or a folder with everything under it) gives back. Entries count
// as themselves: a link is removed, never followed, and a file with several names is freed only when
// all of them are under path. entries (when given) receives the files and folders it frees.
ByteCount freedByDeleting(const Path& path, const AllocationUnit& unit, std::int64_t* entries = nullptr);

// What a new folder whose entries have names of these lengths takes on the target. A file system that
// keeps its entries in blocks (foldersInBlocks: ext2, ext3, ext4, 8 bytes and the name each, a block
// at least half full) certainly takes the blocks they fill, and at most twice that and a block of
// index; elsewhere nothing is certain (a memory file system takes no room for a folder), and the most
// is that of entries of the largest kind the systems keep (NTFS: 82 bytes and the name in UTF-16),
// with half-full blocks: a folder of many files takes megabytes, one of a few names a unit.
SpaceRange folderTakes(const std::vector<std::size_t>& nameLengths, const AllocationUnit& unit,
                       bool foldersInBlocks);

// What one copied file takes on the target. A copy that hashes its bytes writes a sparse file's holes
// out.
SpaceRange copyTakes(const DirEntry& file, const AllocationUnit& unit, bool hashed);

// What making one disc does to the target's free space.
struct DiscSpace {
  SpaceRange written;  // its files, the folders it creates and its manifest
  // Files and folders it creates that stay (each takes one of the file system's free files, its
  // inodes): most with a copy's name of its own over an old copy. While it is made, its being-made
  // mark takes one more.
  SpaceRange entries;
  std::int64_t entriesFreed = 0;  // what the run removes for it, counted so
  // What the run removes for it, before or while copying it: an unfinished folder of its first day;
  // in a folder made again, the old copies its files replace, the files it no longer holds and the
  // old manifest.
  ByteCount freed = 0;
};

// How the run's space rules end a run over the discs it would make if the target held them all.
struct SpaceOutcome {
  enum class End {
    Discs,       // as the discs end (yesterday, no lines, no days): the room is no limit
    Count,       // the count, lowered in adjust mode, is reached
    OutOfSpace,  // "Out of space. Operation Stopped." before the next disc
  };
  End end = End::Discs;
  std::size_t made = 0;
  // The first disc whose files do not fit in the free space before it, when the run gets to it: the
  // run has room for this many discs.
  std::optional<std::size_t> roomFor;
  // Per disc made: whether the free space before it is too close to the run's limit to call.
  std::vector<bool> mayStop;
};

// Runs the rules of each image over discs, with count discs asked for, free the free space before
// the first (known false: the drive could not be read) and adjust the space check's answer. Before
// each disc the count is held to the free space and what that disc removes (model/RunRules.h); then
// a disc whose files certainly take more than the free space is not made: in adjust mode the count
// is lowered to the discs before it (none: out of space), otherwise the run stops for space.
// stepAfterLast: after the last of discs the run begins another image (whose plan finds nothing).
// freeEntries: the file system's free files (inodes) before the first disc, which count as its bytes
// do (entriesKnown false: it sets no limit, or cannot tell).
SpaceOutcome runSpaceRules(const std::vector<DiscSpace>& discs, bool stepAfterLast, int count,
                           ByteCount perImage, SpaceRange free, bool known, bool adjust,
                           SpaceRange freeEntries = {}, bool entriesKnown = false);

}  // namespace halvecor

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/RunRules.h"
#include "settings/DiskSpace.h"
#include "util/Types.h"

namespace halvecor {

// A file a disc of the plan holds that needs a UDF disc (ISO 9660 stops short of 4 GiB).
inline constexpr ByteCount kUdfFileSize = ByteCount{4} * kGigabyte;

struct LargeFile {
  Path path;  // under the source folder: line / day / name
  ByteCount bytes = 0;
};

// One disc as Start would make it.
struct PlannedDisc {
  std::string folderName;  // "yyyymmdd to yyyymmdd"
  Day firstDay{};
  Day lastDay{};
  std::string dateRange;  // the window's texts: "Date Range: ..." and "Found: ..."
  std::string sizeSummary;
  ByteCount bytes = 0;
  FileCount files = 0;
  double percentFull = 0;          // of the capacity
  bool dayLargerThanDisc = false;  // one day alone, more than the capacity
  std::vector<LargeFile> largeFiles;
  // What making it takes from the target's free space: every file rounded up to the allocation
  // unit (a sparse one by its allocated bytes where the copy keeps holes), a unit for each folder it
  // creates and its manifest, less what the run removes for it (spaceFreed).
  ByteCount spaceTaken = 0;
  // What the run removes for it, before or while copying it: an unfinished folder of its first day;
  // in a folder made again, the old copies its files replace, the files it no longer holds and the
  // old manifest. Every space check before it counts this as free.
  ByteCount spaceFreed = 0;
  // The free space before this disc is too close to the run's limit to call, given what the count
  // cannot know exactly (whether a folder takes a unit, how a sparse file's data lies, whether a file
  // with other names is freed): the run may stop for space here instead.
  bool mayStopForSpace = false;
};

enum class PlanEnd {
  Count,       // the discs asked for
  Yesterday,   // the next first day is yesterday or later
  OutOfSpace,  // the target's free space ends the run
  NoLines,     // no line folder under the source: "No lines found"
  NoDays,      // no recorded day from the first day to yesterday: nothing more to make
  Cancelled,   // interrupted
};

// What Start would do now, without doing it.
struct DiscPlan {
  int requested = 0;  // the count Start begins with
  ByteCount bytesPerDisc = 0;
  DiskFigures disk;  // as Start reads them before its space check
  SpaceCheck spaceCheck = SpaceCheck::Fits;
  bool refused = false;  // make would not start (the space check's error or an unanswered question)
  std::string refusal;   // why, when it is not the space check (the delete guard)
  // Disc folders in the target that a run left unfinished (they carry the being-made mark).
  std::vector<std::string> unfinished;
  std::vector<PlannedDisc> discs;  // past a question, what Yes would make
  PlanEnd end = PlanEnd::Count;
  // Set when a disc's files take more than the free space before it: the number of discs before it,
  // where the run stops (none made) or lowers its count (adjust mode). Without adjust mode a run
  // that gets there asks the space check's question first.
  std::optional<std::size_t> roomFor;
  Day nextFirstDay{};  // the first day after the last disc

  // What the run removes for disc image (from 0) before or while copying it; 0 past the plan.
  ByteCount freedFor(int image) const {
    const auto at = static_cast<std::size_t>(image);
    return at < discs.size() ? discs[at].spaceFreed : 0;
  }
  // Whether the target has no room for disc image (from 0).
  bool noRoomFor(int image) const { return roomFor && static_cast<std::size_t>(image) >= *roomFor; }
};

}  // namespace halvecor

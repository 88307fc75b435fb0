#pragma once

#include <optional>
#include <string_view>

#include "settings/DiskSpace.h"
#include "util/Types.h"

namespace halvecor {

// The decisions of a run, made once here for Start and for the planner that previews it.

// The space check Start makes once, while the window is still idle.
enum class SpaceCheck {
  Fits,              // no box
  AskDiskTooSmall,   // "Delete Old Files First": the whole drive is too small; Yes adjusts
  NoFreeSpace,       // under 100 bytes free (or unreadable): an error, the run does not start
  AskNotEnoughFree,  // the free space is too small; Yes adjusts
};

// Compares count whole images of perImage bytes with the drive's size (deletePrior: the old discs
// go first) or its free bytes.
SpaceCheck checkSpace(int count, ByteCount perImage, const DiskFigures& disk, bool deletePrior);
// The box's text, its lines joined by "\n"; empty for Fits.
std::string_view spaceCheckText(SpaceCheck check);
// Whether the box asks Yes or No (and Yes turns adjust mode on).
bool spaceCheckAsks(SpaceCheck check);

// The test before each image, on the free bytes measured just before it: the count to go on with
// (lowered to what the free space holds in adjust mode), or nullopt when the run stops with "Out of
// space. Operation Stopped.".
std::optional<int> countBeforeImage(int count, ByteCount perImage, ByteCount freeBytes, bool adjust);

// The test after each image: the next first day is yesterday or later, and nothing more can be
// planned today.
bool nextFirstDayEndsRun(Day nextFirstDay, Day today);

}  // namespace halvecor

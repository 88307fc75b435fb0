/*
 * Makes a run's space and stopping decisions. Start calls checkSpace once, and spaceCheckText and
 * spaceCheckAsks turn its verdict into a box and say whether that box asks. The run loop calls
 * countBeforeImage before each image and nextFirstDayEndsRun after it.
 */
#include "model/RunRules.h"

#include <algorithm>

#include "settings/JobParameters.h"

namespace halvecor {

SpaceCheck checkSpace(int count, ByteCount perImage, const DiskFigures& disk, bool deletePrior) {
  const ByteCount required = ByteCount{count} * perImage;
  // With deletePrior the old discs go first, so the whole drive counts. A shortfall then always
  // asks and never reports no free space.
  const ByteCount available = deletePrior ? disk.TargetDiskSize : disk.TargetDiskFree;
  if (required <= available) return SpaceCheck::Fits;
  if (deletePrior) return SpaceCheck::AskDiskTooSmall;
  // Below 100 bytes (an unreadable drive's -1 included) there is nothing to adjust to.
  if (disk.TargetDiskFree < 100) return SpaceCheck::NoFreeSpace;
  return SpaceCheck::AskNotEnoughFree;
}

std::string_view spaceCheckText(SpaceCheck check) {
  switch (check) {
    case SpaceCheck::Fits:
      return {};
    case SpaceCheck::AskDiskTooSmall:
      return "The disk is not big enough to make the requested DVD sources.\nAdjust the amount and continue?";
    case SpaceCheck::NoFreeSpace:
      return "There is not enough free space on the target path.";
    case SpaceCheck::AskNotEnoughFree:
      return "There is not enough free space to make the requested DVD sources.\n"
             "Adjust the amount and continue?";
  }
  return {};
}

bool spaceCheckAsks(SpaceCheck check) {
  return check == SpaceCheck::AskDiskTooSmall || check == SpaceCheck::AskNotEnoughFree;
}

std::optional<int> countBeforeImage(int count, ByteCount perImage, ByteCount freeBytes, bool adjust) {
  if (ByteCount{count} * perImage <= freeBytes) return count;
  if (adjust) {
    // The guard avoids a division by zero. Example: 10 GB free at 4 GB per image gives 2, which is
    // then capped at kMaxImages.
    const ByteCount fits = perImage > 0 ? freeBytes / perImage : 0;
    if (fits <= 0) return std::nullopt;
    return static_cast<int>(std::min<ByteCount>(fits, kMaxImages));
  }
  // Without adjust mode the count stays; the run goes on while one more image fits.
  if (perImage > freeBytes) return std::nullopt;
  return count;
}

bool nextFirstDayEndsRun(Day nextFirstDay, Day today) {
  // Example: if today is the 10th, a next first day of the 9th or later ends the run.
  return nextFirstDay >= today - std::chrono::days{1};
}

}  // namespace halvecor

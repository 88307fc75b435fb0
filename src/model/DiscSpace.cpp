/*
 * Estimates what a run takes from and gives back to the target, and replays the run's per-image
 * space rules over the planned discs. freedByDeleting, folderTakes and copyTakes produce byte and
 * entry figures, which the planner gathers into one DiscSpace per disc. runSpaceRules then walks
 * those discs in order. It keeps the free bytes and free entries as least/most ranges and lowers
 * both after each disc. A disc that certainly does not fit ends the walk.
 */
#include "model/DiscSpace.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "fileio/SparseCopy.h"
#include "model/RunRules.h"
#include "util/FileSpace.h"

namespace halvecor {

ByteCount freedByDeleting(const Path& path, const AllocationUnit& unit, std::int64_t* entries) {
  ByteCount freed = 0;
  std::int64_t freedEntries = 0;
  struct Names {
    std::int64_t seen = 0;
    std::int64_t links = 0;
    ByteCount bytes = 0;
  };
  // Files with several names, keyed by volume and id; their bytes and entry are freed only once
  // every name has been seen under path.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Names> shared;
  const auto add = [&](const FileSpace& entry) {
    const ByteCount bytes = unit.roundUp(entry.allocated);
    if (!entry.isFile || entry.links <= 1) {
      freed += bytes;
      ++freedEntries;
      return;
    }
    Names& names = shared[{entry.volume, entry.id}];
    ++names.seen;
    names.links = entry.links;
    names.bytes = bytes;
  };
  const auto top = fileSpace(path);
  // An unreadable path frees nothing, and entries is left as the caller set it.
  if (!top) return 0;
  add(*top);
  if (top->isFolder) {
    std::error_code ec;
    // A listing error ends the walk quietly; what was counted before it still stands.
    for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (const auto entry = fileSpace(it->path())) add(*entry);
    }
  }
  for (const auto& [file, names] : shared) {
    if (names.seen >= names.links) {
      freed += names.bytes;
      ++freedEntries;
    }
  }
  if (entries) *entries = freedEntries;
  return freed;
}

SpaceRange folderTakes(const std::vector<std::size_t>& nameLengths, const AllocationUnit& unit,
                       bool foldersInBlocks) {
  const auto roundTo = [](ByteCount bytes, ByteCount step) { return (bytes + step - 1) / step * step; };
  ByteCount dense = 24;  // "." and ".."
  ByteCount largest = 0;
  for (const std::size_t length : nameLengths) {
    const auto name = static_cast<ByteCount>(length);
    // For example, a 10-byte name adds roundTo(18, 4) = 20 dense bytes and roundTo(102, 8) = 104
    // at the largest.
    dense += roundTo(8 + name, 4);
    largest += roundTo(82 + 2 * name, 8);
  }
  const ByteCount spread = 2 * (foldersInBlocks ? dense : largest);
  // For example, with a 4096-byte unit a spread of 9000 gives 12288 + 4096 = 16384, while a spread
  // of 100 gives one unit.
  const ByteCount most = std::max(unit.bytes(), unit.roundUp(spread)) + (spread > unit.bytes() ? unit.bytes() : 0);
  // Only the whole units the dense entries certainly fill, rounded down: 5000 dense bytes with a
  // 4096 unit give 4096.
  const ByteCount least = foldersInBlocks ? dense / unit.bytes() * unit.bytes() : 0;
  return {least, most};
}

SpaceRange copyTakes(const DirEntry& file, const AllocationUnit& unit, bool hashed) {
  const ByteCount whole = unit.roundUp(file.size);
  // A file with all its data allocated, a copy that keeps no holes, or a hashed copy each take the
  // whole size rounded up.
  if (file.allocated >= file.size || !copyKeepsHoles() || hashed) return {whole, whole};
  // Sparse, and copied sparse: its data, each run of it rounded at both ends on the target.
  const ByteCount data = unit.roundUp(file.allocated);
  return {data, std::min(whole, data + unit.bytes())};
}

SpaceOutcome runSpaceRules(const std::vector<DiscSpace>& discs, bool stepAfterLast, int count,
                           ByteCount perImage, SpaceRange free, bool known, bool adjust,
                           SpaceRange freeEntries, bool entriesKnown) {
  SpaceOutcome outcome;
  // What the disc about to be made removes first counts as free: the run measures before removing it.
  const auto credited = [&](ByteCount bytes, std::size_t disc) {
    // Only a planned disc gets credit, and only when the free space is known.
    return known && disc < discs.size() ? bytes + discs[disc].freed : bytes;
  };
  int countIfLeast = count;  // the count as it would be with the least free space
  std::size_t image = 0;
  for (; image < static_cast<std::size_t>(count); ++image) {
    // Past the planned discs, with no further image begun, the run has already ended.
    if (image == discs.size() && !stepAfterLast) return outcome;
    const auto next = countBeforeImage(count, perImage, credited(free.most, image), adjust);
    if (!next) {
      outcome.end = SpaceOutcome::End::OutOfSpace;
      return outcome;
    }
    // With the least free space the run may have ended already, by a count lowered for space.
    const auto nextIfLeast =
        image < static_cast<std::size_t>(countIfLeast)
            ? countBeforeImage(countIfLeast, perImage, credited(free.least, image), adjust)
            : std::nullopt;
    // If the least free space would already have ended the run here, whether it stops cannot be
    // called.
    bool mayStop = !nextIfLeast;
    count = *next;
    countIfLeast = nextIfLeast.value_or(0);
    // The image after the last disc is only checked against the count; it has nothing to measure.
    if (image == discs.size()) return outcome;

    const DiscSpace& disc = discs[image];
    const SpaceRange net{disc.written.least - disc.freed, disc.written.most - disc.freed};
    const SpaceRange netEntries{disc.entries.least - disc.entriesFreed, disc.entries.most - disc.entriesFreed};
    // While a disc is made its mark takes a file more.
    const auto whileMade = [](ByteCount entries) { return entries + 1; };
    // Even the best case has no room; in adjust mode the count drops to the discs before this one,
    // and at the first disc the run is out of space.
    if ((known && net.least > free.most) || (entriesKnown && whileMade(netEntries.least) > freeEntries.most)) {
      outcome.roomFor = image;
      if (adjust && image > 0) {
        outcome.end = SpaceOutcome::End::Count;
      } else {
        outcome.end = SpaceOutcome::End::OutOfSpace;
      }
      return outcome;
    }
    if (known) {
      mayStop = mayStop || net.most > free.least;
      // The ranges widen crosswise, so that least free stays a floor and most free a ceiling.
      free.least -= net.most;
      free.most -= net.least;
    }
    if (entriesKnown) {
      mayStop = mayStop || whileMade(netEntries.most) > freeEntries.least;
      freeEntries.least -= netEntries.most;
      freeEntries.most -= netEntries.least;
    }
    outcome.mayStop.push_back(mayStop);
    outcome.made = image + 1;
  }
  outcome.end = SpaceOutcome::End::Count;
  return outcome;
}

}  // namespace halvecor

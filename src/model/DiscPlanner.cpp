#include "model/DiscPlanner.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

#include "discs/DeleteGuard.h"
#include "discs/DiscMark.h"
#include "discs/DiscNames.h"
#include "discs/FileCopier.h"
#include "discs/Manifest.h"
#include "discs/TargetLock.h"
#include "model/DiscSpace.h"
#include "model/Inventory.h"
#include "settings/DefaultFolders.h"
#include "util/FileSpace.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

// Keeps the texts the planning shows; a cancel request cancels the planning at its next check.
// The one box of the planning, "more data for this date than can fit", is in the plan itself.
class PlanView final : public QuietRunView {
 public:
  RunState* run = nullptr;
  std::function<bool()> cancelRequested;
  std::string sizeSummary, dateRange;

  void setSizeSummary(std::string_view text) override { sizeSummary = text; }
  void setDateRange(std::string_view text) override { dateRange = text; }
  void pump() override {
    if (run && cancelRequested && cancelRequested()) run->Cancelled = true;
  }
};

// The run's walks as the planner makes them, disc by disc: the job with its first day moving on, the
// tables and totals the walks fill, the run state a cancel request sets.
struct PlanWalks {
  JobParameters params;
  TblLines Lines;
  TblDays Days;
  InventoryTotals Totals;
  RunState Run;
};

// A file FindDays counted, with its line's index in the lines table.
struct CountedFile {
  std::size_t line = 0;
  DirEntry file;
};
// The files FindDays counted for the disc being planned, by day name; each day's in line order.
using CountedFiles = std::map<std::string, std::vector<CountedFile>>;

// The target as the run leaves it before the next disc.
struct TargetState {
  bool exists = false;
  std::vector<Path> unfinished;  // disc folders an earlier run did not finish, still there
};

// A disc the run would make if the room held it, with what making it does to the free space.
struct Candidate {
  PlannedDisc disc;
  DiscSpace space;
  Day nextFirstDay{};
};

// Describes the disc the walks have just planned and what copying it does to the target's free space,
// as CopyImage makes it: the unfinished folders of its first day removed first, then its files copied
// (over the old ones in a folder made again, whose files it no longer holds go). target is updated.
Candidate describeDisc(const PlanWalks& walks, const PlanView& view, const CountedFiles& counted,
                       ByteCount bytesPerDisc, const AllocationUnit& unit, bool foldsCase, bool foldersInBlocks,
                       TargetState& target) {
  Candidate c;
  PlannedDisc& disc = c.disc;
  DiscSpace& space = c.space;
  disc.firstDay = walks.Totals.ImageFirstDay;
  disc.lastDay = walks.Totals.ImageLastDay;
  disc.folderName = format::dayName(disc.firstDay) + " to " + format::dayName(disc.lastDay);
  disc.dateRange = view.dateRange;
  disc.sizeSummary = view.sizeSummary;
  disc.bytes = walks.Totals.ImageBytes;
  disc.files = walks.Totals.ImageFiles;
  disc.percentFull =
      bytesPerDisc > 0 ? static_cast<double>(disc.bytes) / static_cast<double>(bytesPerDisc) * 100.0 : 0.0;
  disc.dayLargerThanDisc = walks.Days.recordCount() == 1 && disc.bytes > bytesPerDisc;

  const Path& targetPath = walks.params.TargetPath;
  const Path discFolder = targetPath / pathFromText(disc.folderName);
  // What stands in the target now stands there when the run gets to the disc, unless the run deletes
  // the old discs first.
  if (target.exists && disc.files > 0)
    if (const auto blocked = discFolderBlocked(discFolder)) throw std::runtime_error(*blocked);
  const std::string prefix = format::dayName(disc.firstDay) + " to ";
  const bool hasDays = !walks.Days.empty();
  bool unfinishedItself = false;
  std::erase_if(target.unfinished, [&](const Path& name) {
    if (!hasDays || !pathText(name).starts_with(prefix)) return false;
    std::int64_t entries = 0;
    space.freed += freedByDeleting(targetPath / name, unit, &entries);
    space.entriesFreed += entries;
    unfinishedItself = unfinishedItself || pathText(name) == disc.folderName;
    return true;
  });
  // A disc made again (the same days, the old folders kept) replaces its files; the old copies are
  // freed as the new ones are renamed over them.
  const bool remade = target.exists && !unfinishedItself && isRealFolder(discFolder);
  // The copy makes a folder just before its first file, with the folders above it; each new folder
  // takes what its entries need, counted once the disc's names are known.
  std::map<Path, std::vector<std::size_t>> newFolders;
  const auto folderMade = [&](const Path& folder) {
    if (!remade || !isRealFolder(folder)) newFolders.try_emplace(folder);
  };
  const auto entryOf = [&](const Path& folder, const Path& name) {
    if (const auto made = newFolders.find(folder); made != newFolders.end())
      made->second.push_back(name.native().size());
  };
  DiscNames names(foldsCase, remade);
  bool discHasFiles = false;
  // The manifest's length: its lines have the same length whatever the digests.
  const bool checksums = walks.params.MakeChecksumFiles;
  ByteCount manifestBytes = 0;
  Path lineWithFiles;
  for (std::size_t l = 0; l < walks.Lines.recordCount(); ++l) {
    const Path& line = walks.Lines.records()[l];
    for (const DayRecord& day : walks.Days.records()) {
      const auto found = counted.find(day.DayName);
      if (found == counted.end()) continue;
      const auto [first, last] =
          std::equal_range(found->second.begin(), found->second.end(), CountedFile{l, {}},
                           [](const CountedFile& a, const CountedFile& b) { return a.line < b.line; });
      const Path relative = line / pathFromText(day.DayName);
      for (auto at = first; at != last; ++at) {
        const DirEntry& file = at->file;
        const Path inDisc = relative / file.name;
        if (const auto clash = names.add(inDisc))
          throw NameClashError(walks.params.SourcePath / clash->added,
                               walks.params.SourcePath / clash->given);
        if (file.size >= kUdfFileSize) disc.largeFiles.push_back({inDisc, file.size});
        if (at == first) {
          if (!target.exists) folderMade(targetPath);
          target.exists = true;
          if (!discHasFiles) {
            folderMade(discFolder);
            entryOf(targetPath, pathFromText(disc.folderName));
          }
          if (lineWithFiles != line) {
            folderMade(discFolder / line);
            entryOf(discFolder, line);
          }
          folderMade(discFolder / relative);
          entryOf(discFolder / line, pathFromText(day.DayName));
          discHasFiles = true;
          lineWithFiles = line;
        }
        entryOf(discFolder / relative, file.name);
        if (checksums)
          manifestBytes +=
              static_cast<ByteCount>(manifest::line(Sha256Digest{}, manifest::relativeName(inDisc)).size());
        const SpaceRange copy = copyTakes(file, unit, checksums && FileCopier::hashedByItsCopy(file.size));
        space.written.least += copy.least;
        space.written.most += copy.most;
        const auto old = remade ? fileSpace(discFolder / inDisc) : std::nullopt;
        // A copy over an old one takes no new entry once it has its name.
        if (!old) space.entries.least += 1;
        // An old copy with other names stays where those names are.
        if (old && old->isFile && old->links == 1) space.freed += unit.roundUp(old->allocated);
      }
    }
  }
  // Written once the disc is whole.
  if (checksums && discHasFiles) {
    space.written.least += unit.roundUp(manifestBytes);
    space.written.most += unit.roundUp(manifestBytes);
    space.entries.least += 1;
    entryOf(discFolder, Path(std::string(manifest::kFileName)));
  }
  // Its label, written once every disc of the run is made.
  if (walks.params.MakeInfFiles && discHasFiles) space.entries.least += 1;
  // The disc folder holds its mark while it is made; the target, the run's lock.
  entryOf(discFolder, Path(std::string(kBeingMadeName)));
  entryOf(targetPath, Path(std::string(kTargetLockName)));
  for (const auto& [folder, nameLengths] : newFolders) {
    const SpaceRange takes = folderTakes(nameLengths, unit, foldersInBlocks);
    space.written.least += takes.least;
    space.written.most += takes.most;
    space.entries.least += 1;
    if (folder == targetPath) space.entries.least += 1;  // the lock a run takes in a new target
  }
  space.entries.most = space.entries.least + (remade ? 1 : 0);
  std::int64_t entries = 0;
  if (remade && !discHasFiles) {
    // Nothing left to hold: the folder goes, as no folder is made for a disc without files.
    space.freed += freedByDeleting(discFolder, unit, &entries);
    space.entriesFreed += entries;
  } else if (remade) {
    // The old manifest goes before the copy; what the disc no longer holds goes once it is whole.
    const auto old = fileSpace(discFolder / pathFromText(std::string(manifest::kFileName)));
    if (old && old->isFile && old->links == 1) {
      space.freed += unit.roundUp(old->allocated);
      space.entriesFreed += 1;
    }
    forEachStray(discFolder, names, [&](const Path& stray) {
      space.freed += freedByDeleting(stray, unit, &entries);
      space.entriesFreed += entries;
    });
  }
  disc.spaceTaken = space.written.most - space.freed;
  disc.spaceFreed = space.freed;
  c.nextFirstDay = hasDays ? walks.Days.last().DayDate + std::chrono::days{1} : walks.params.MonthCalendar;
  return c;
}

// The discs the run would make if the target held them all, in order, and how the steps end. Where
// the free space is known (freeMost, before the first disc), stops after a disc whose files certainly
// take more than what is left of it: the run never gets past that one.
struct Candidates {
  std::vector<Candidate> discs;
  PlanEnd end = PlanEnd::Count;
  bool stepAfterLast = false;  // the run begins one more image after the last of discs
};

Candidates describeCandidates(PlanWalks& walks, const InventoryContext& walk, const PlanView& view,
                              ByteCount bytesPerDisc, const AllocationUnit& unit, bool foldsCase,
                              bool foldersInBlocks, TargetState target, std::optional<ByteCount> freeMost,
                              CountedFiles& counted) {
  Candidates out;
  for (int image = 0; image < walks.params.ImagesToMake; ++image) {
    findLines(walks.params, walk, walks.Lines);
    if (!walks.Run.Cancelled && walks.Lines.empty()) out.end = PlanEnd::NoLines;
    counted.clear();
    if (!walks.Run.Cancelled && out.end == PlanEnd::Count)
      findDays(walks.params, walks.Lines, walk, walks.Days, walks.Totals);
    if (!walks.Run.Cancelled && out.end == PlanEnd::Count && walks.Days.empty()) out.end = PlanEnd::NoDays;
    Candidate next;
    if (!walks.Run.Cancelled && out.end == PlanEnd::Count)
      next = describeDisc(walks, view, counted, bytesPerDisc, unit, foldsCase, foldersInBlocks, target);
    if (walks.Run.Cancelled) out.end = PlanEnd::Cancelled;
    if (out.end != PlanEnd::Count) {
      out.stepAfterLast = true;
      return out;
    }
    const ByteCount net = next.space.written.least - next.space.freed;
    walks.params.MonthCalendar = next.nextFirstDay;
    out.discs.push_back(std::move(next));
    if (nextFirstDayEndsRun(walks.params.MonthCalendar, walk.clock.today())) {
      out.end = PlanEnd::Yesterday;
      return out;
    }
    if (freeMost) {
      if (net > *freeMost) {
        out.end = PlanEnd::OutOfSpace;
        return out;
      }
      *freeMost -= net;
    }
  }
  return out;
}

}  // namespace

DiscPlanner::DiscPlanner(JobParameters job, PlannerInputs inputs)
    : job_(std::move(job)), in_(std::move(inputs)) {}

DiscPlan DiscPlanner::plan(bool adjust) const {
  PlanWalks walks;
  walks.params = job_;
  PlanView view;
  CountedFiles counted;
  view.cancelRequested = cancelRequested_;
  view.run = &walks.Run;
  const JobParameters& p = walks.params;

  DiscPlan plan;
  plan.requested = p.ImagesToMake;
  plan.bytesPerDisc = bytesPerImage(p.GbPerImage);
  plan.disk = in_.driveFigures(p.TargetPath);
  const InventoryContext walk{view,
                              walks.Run,
                              in_.clock,
                              in_.locale,
                              in_.visibleFolder,
                              [&counted](std::size_t line, const DayRecord& day, const DirEntry& file) {
                                counted[day.DayName].push_back({line, file});
                              },
                              plan.disk.NameMax,
                              plan.disk.PathMax};
  plan.nextFirstDay = p.MonthCalendar;
  TargetState target{isRealFolder(p.TargetPath), unfinishedDiscs(p.TargetPath)};
  for (const Path& name : target.unfinished) plan.unfinished.push_back(pathText(name));
  if (auto refusal = targetRefusal(p.TargetPath, p.SourcePath)) {
    plan.refusal = std::move(*refusal);
    plan.refused = true;
    return plan;
  }
  if (p.DeletePrior) {
    auto refusal = deleteRefusal(p.TargetPath, p.SourcePath, homeFolder());
    if (!refusal) refusal = deleteContentsRefusal(p.TargetPath, p.SourcePath);
    if (refusal) {
      plan.refusal = std::move(*refusal);
      plan.refused = true;
      return plan;
    }
  }

  // The free space as the first disc begins, as the run will measure it: with "Delete Old Files
  // First", what deleting the previous jobs gives back. Unknown figures stay unknown.
  const AllocationUnit unit(plan.disk.AllocationUnit);
  const bool known = plan.disk.TargetDiskFree >= 0;
  SpaceRange free{plan.disk.TargetDiskFree, plan.disk.TargetDiskFree};
  const bool entriesKnown = plan.disk.FreeFiles >= 0;
  SpaceRange freeEntries{plan.disk.FreeFiles, plan.disk.FreeFiles};
  if (p.DeletePrior && target.exists) {
    if (entriesKnown) {
      std::int64_t entries = 0;
      freedByDeleting(p.TargetPath, unit, &entries);
      // The target folder itself stays.
      freeEntries.least += entries - 1;
      freeEntries.most += entries - 1;
    }
    if (known) {
      const ByteCount freed = freedByDeleting(p.TargetPath, unit);
      free.least += freed;
      free.most += freed;
      if (plan.disk.TargetDiskSize >= 0) {
        free.least = std::min(free.least, plan.disk.TargetDiskSize);
        free.most = std::min(free.most, plan.disk.TargetDiskSize);
      }
    }
    target = {};
  }
  const bool foldsCase = in_.foldsCase(p.TargetPath);
  Candidates candidates =
      describeCandidates(walks, walk, view, plan.bytesPerDisc, unit, foldsCase, plan.disk.FoldersInBlocks, target,
                         known ? std::optional(free.most) : std::nullopt, counted);
  std::vector<DiscSpace> spaces;
  for (const Candidate& c : candidates.discs) spaces.push_back(c.space);

  // The requested discs against the room: the drive's size when the old discs go first, otherwise
  // its free space with what the run itself removes.
  DiskFigures room = plan.disk;
  if (known)
    room.TargetDiskFree += std::accumulate(spaces.begin(), spaces.end(), ByteCount{0},
                                           [](ByteCount sum, const DiscSpace& s) { return sum + s.freed; });
  plan.spaceCheck = checkSpace(p.ImagesToMake, plan.bytesPerDisc, room, p.DeletePrior);
  if (plan.spaceCheck == SpaceCheck::NoFreeSpace) {
    plan.refused = true;
    return plan;
  }
  // Then the planned discs' files against it: a run that would find a disc it has no room for asks
  // the same question before it begins.
  bool adjusting = spaceCheckAsks(plan.spaceCheck);
  auto outcome = runSpaceRules(spaces, candidates.stepAfterLast, p.ImagesToMake, plan.bytesPerDisc, free,
                               known, adjusting, freeEntries, entriesKnown);
  if (!adjusting && outcome.roomFor) {
    plan.spaceCheck = p.DeletePrior ? SpaceCheck::AskDiskTooSmall : SpaceCheck::AskNotEnoughFree;
    adjusting = true;
    outcome = runSpaceRules(spaces, candidates.stepAfterLast, p.ImagesToMake, plan.bytesPerDisc, free, known,
                            adjusting, freeEntries, entriesKnown);
  }
  // Past a question the plan shows what Yes would make.
  plan.refused = adjusting && !adjust;
  plan.roomFor = outcome.roomFor;
  for (std::size_t i = 0; i < outcome.made; ++i) {
    candidates.discs[i].disc.mayStopForSpace = outcome.mayStop[i];
    plan.discs.push_back(std::move(candidates.discs[i].disc));
    plan.nextFirstDay = candidates.discs[i].nextFirstDay;
  }
  switch (outcome.end) {
    case SpaceOutcome::End::Discs:
      plan.end = candidates.end;
      break;
    case SpaceOutcome::End::Count:
      plan.end = PlanEnd::Count;
      break;
    case SpaceOutcome::End::OutOfSpace:
      plan.end = PlanEnd::OutOfSpace;
      break;
  }
  return plan;
}

}  // namespace halvecor

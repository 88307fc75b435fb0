#include "model/DiscPlanner.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "build/DeleteGuard.h"
#include "build/DiscMark.h"
#include "build/Manifest.h"
#include "build/SparseCopy.h"
#include "inventory/DayFolderWalk.h"
#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "util/FileSpace.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor {

namespace {

// The planner's model neither loads nor saves.
class NoStore final : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openKey() override { return nullptr; }
};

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

// Bytes on the target, as a range: the count cannot tell whether a new folder takes a unit or
// exactly where a sparse file's data lies.
struct SpaceRange {
  ByteCount least = 0;
  ByteCount most = 0;
};

class AllocationUnit {
 public:
  explicit AllocationUnit(ByteCount unit) : unit_(unit > 0 ? unit : 1) {}
  ByteCount bytes() const { return unit_; }
  ByteCount roundUp(ByteCount bytes) const { return bytes <= 0 ? 0 : (bytes + unit_ - 1) / unit_ * unit_; }

 private:
  ByteCount unit_;
};

bool isRealFolder(const Path& path) {
  const auto space = fileSpace(path);
  return space && space->isFolder;
}

// What deleting folder with everything under it gives back. Entries count as themselves: a link is
// removed, never followed, and a file with several names is freed only when all of them are under
// the folder.
ByteCount freedByDeleting(const Path& folder, const AllocationUnit& unit) {
  ByteCount freed = 0;
  struct Names {
    std::int64_t seen = 0;
    std::int64_t links = 0;
    ByteCount bytes = 0;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Names> shared;
  const auto add = [&](const FileSpace& entry) {
    const ByteCount bytes = unit.roundUp(entry.allocated);
    if (!entry.isFile || entry.links <= 1) {
      freed += bytes;
      return;
    }
    Names& names = shared[{entry.volume, entry.id}];
    ++names.seen;
    names.links = entry.links;
    names.bytes = bytes;
  };
  if (const auto top = fileSpace(folder)) add(*top);
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (const auto entry = fileSpace(it->path())) add(*entry);
  }
  for (const auto& [file, names] : shared) {
    if (names.seen >= names.links) freed += names.bytes;
  }
  return freed;
}

// What one copied file takes on the target. A copy that hashes its bytes writes the holes out.
SpaceRange copyTakes(const DirEntry& file, const AllocationUnit& unit, bool hashed) {
  const ByteCount whole = unit.roundUp(file.size);
  if (file.allocated >= file.size || !copyKeepsHoles() || hashed) return {whole, whole};
  // Sparse, and copied sparse: its data, each run of it rounded at both ends on the target.
  const ByteCount data = unit.roundUp(file.allocated);
  return {data, std::min(whole, data + unit.bytes())};
}

// Describes the disc the model has just planned and what copying it takes from the target's free
// space. targetExists tells whether the target folder is there before this disc; it is updated.
PlannedDisc describeDisc(MainModel& model, PlanView& view, ByteCount bytesPerDisc, const AllocationUnit& unit,
                         bool& targetExists, SpaceRange& taken) {
  PlannedDisc disc;
  disc.firstDay = model.Totals.ImageFirstDay;
  disc.lastDay = model.Totals.ImageLastDay;
  disc.folderName = format::dayName(disc.firstDay) + " to " + format::dayName(disc.lastDay);
  disc.dateRange = view.dateRange;
  disc.sizeSummary = view.sizeSummary;
  disc.bytes = model.Totals.ImageBytes;
  disc.files = model.Totals.ImageFiles;
  disc.percentFull =
      bytesPerDisc > 0 ? static_cast<double>(disc.bytes) / static_cast<double>(bytesPerDisc) * 100.0 : 0.0;
  disc.dayLargerThanDisc = model.Days.recordCount() == 1 && disc.bytes > bytesPerDisc;

  const Path discFolder = model.P.TargetPath / pathFromText(disc.folderName);
  // A disc made again (the same days, the old folders kept) replaces its files; the old copies are
  // freed as the new ones are renamed over them.
  const bool remade = targetExists && isRealFolder(discFolder);
  taken = {};
  // The copy makes a folder just before its first file, with the folders above it.
  const auto folderMade = [&](const Path& folder) {
    if (!remade || !isRealFolder(folder)) taken.most += unit.bytes();
  };
  bool discHasFiles = false;
  // The manifest's length: its lines have the same length whatever the digests.
  const bool checksums = model.P.MakeChecksumFiles;
  ByteCount manifestBytes = 0;
  for (const Path& line : model.Lines.records()) {
    bool lineHasFiles = false;
    for (const DayRecord& day : model.Days.records()) {
      const Path relative = line / pathFromText(day.DayName);
      bool dayHasFiles = false;
      WalkDayFolder(
          model.P.SourcePath / relative, model.P.FileExtension, view, model.Run, [&](const DirEntry& file) {
            if (file.size >= kUdfFileSize) disc.largeFiles.push_back({relative / file.name, file.size});
            if (!dayHasFiles) {
              dayHasFiles = true;
              if (!targetExists) folderMade(model.P.TargetPath);
              targetExists = true;
              if (!discHasFiles) folderMade(discFolder);
              if (!lineHasFiles) folderMade(discFolder / line);
              folderMade(discFolder / relative);
              discHasFiles = lineHasFiles = true;
            }
            if (checksums)
              manifestBytes += static_cast<ByteCount>(
                  manifest::line(Sha256Digest{}, manifest::relativeName(relative / file.name)).size());
            const SpaceRange copy = copyTakes(file, unit, checksums);
            taken.least += copy.least;
            taken.most += copy.most;
            if (!remade) return;
            const auto old = fileSpace(discFolder / relative / file.name);
            // An old copy with another name stays where that name is.
            if (old && old->isFile && old->links == 1) {
              taken.least -= unit.roundUp(old->allocated);
              taken.most -= unit.roundUp(old->allocated);
            }
          });
    }
  }
  if (checksums && discHasFiles) {
    // Written once the disc is whole, after the old one was removed at the start of the copy.
    taken.least += unit.roundUp(manifestBytes);
    taken.most += unit.roundUp(manifestBytes);
    if (remade) {
      const auto old = fileSpace(discFolder / pathFromText(std::string(manifest::kFileName)));
      if (old && old->isFile && old->links == 1) {
        taken.least -= unit.roundUp(old->allocated);
        taken.most -= unit.roundUp(old->allocated);
      }
    }
  }
  disc.spaceTaken = taken.most;
  return disc;
}

}  // namespace

DiscPlanner::DiscPlanner(JobParameters job, DriveFigures driveFigures, const Clock& clock,
                         LocaleFormat locale)
    : job_(std::move(job)),
      driveFigures_(std::move(driveFigures)),
      clock_(clock),
      locale_(std::move(locale)) {}

DiscPlan DiscPlanner::plan(bool adjust) const {
  NoStore store;
  PlanView view;
  view.cancelRequested = cancelRequested_;
  MainModel model(Services{store, clock_, locale_, view, nullptr, nullptr, driveFigures_});
  view.run = &model.Run;
  model.P = job_;
  const JobParameters& p = model.P;

  DiscPlan plan;
  plan.requested = p.ImagesToMake;
  plan.bytesPerDisc = bytesPerImage(p.GbPerImage);
  model.UpdateDiskSpace();
  plan.disk = model.Disk;
  plan.nextFirstDay = p.MonthCalendar;
  for (const Path& name : unfinishedDiscs(p.TargetPath)) plan.unfinished.push_back(pathText(name));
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
  plan.spaceCheck = checkSpace(p.ImagesToMake, plan.bytesPerDisc, plan.disk, p.DeletePrior);
  if (plan.spaceCheck == SpaceCheck::NoFreeSpace) {
    plan.refused = true;
    return plan;
  }
  // Past a question the plan shows what Yes would make.
  const bool adjusting = spaceCheckAsks(plan.spaceCheck);
  plan.refused = adjusting && !adjust;

  // The free space as each disc begins, as the run will measure it: what deleting the previous jobs
  // gives back, less what the discs before it take. Unknown figures stay unknown.
  const AllocationUnit unit(plan.disk.AllocationUnit);
  const bool known = plan.disk.TargetDiskFree >= 0;
  SpaceRange free{plan.disk.TargetDiskFree, plan.disk.TargetDiskFree};
  bool targetExists = isRealFolder(p.TargetPath);
  if (p.DeletePrior && targetExists) {
    if (known) {
      const ByteCount freed = freedByDeleting(p.TargetPath, unit);
      free.least += freed;
      free.most += freed;
      if (plan.disk.TargetDiskSize >= 0) {
        free.least = std::min(free.least, plan.disk.TargetDiskSize);
        free.most = std::min(free.most, plan.disk.TargetDiskSize);
      }
    }
    targetExists = false;
  }

  int count = p.ImagesToMake;
  int countIfLeast = count;  // the count as it would be with the least free space
  for (int image = 0; image < count; ++image) {
    const auto next = countBeforeImage(count, plan.bytesPerDisc, free.most, adjusting);
    if (!next) {
      plan.end = PlanEnd::OutOfSpace;
      break;
    }
    // With the least free space the run may have ended already, by a count lowered for space.
    const auto nextIfLeast = image < countIfLeast
                                 ? countBeforeImage(countIfLeast, plan.bytesPerDisc, free.least, adjusting)
                                 : std::nullopt;
    const bool mayStop = !nextIfLeast;
    count = *next;
    countIfLeast = nextIfLeast.value_or(0);

    model.FindLines();
    if (!model.Run.Cancelled && model.Lines.empty()) {
      plan.end = PlanEnd::NoLines;
      break;
    }
    if (!model.Run.Cancelled) model.FindDays();
    if (!model.Run.Cancelled && model.Days.empty()) {
      plan.end = PlanEnd::NoDays;
      break;
    }
    PlannedDisc disc;
    SpaceRange taken;
    if (!model.Run.Cancelled) disc = describeDisc(model, view, plan.bytesPerDisc, unit, targetExists, taken);
    if (model.Run.Cancelled) {
      plan.end = PlanEnd::Cancelled;
      break;
    }
    disc.mayStopForSpace = mayStop;
    if (known) {
      free.least -= taken.most;
      free.most -= taken.least;
    }
    plan.discs.push_back(std::move(disc));
    model.P.MonthCalendar = model.Days.last().DayDate + std::chrono::days{1};
    plan.nextFirstDay = model.P.MonthCalendar;
    if (nextFirstDayEndsRun(model.P.MonthCalendar, clock_.today())) {
      plan.end = PlanEnd::Yesterday;
      break;
    }
  }
  return plan;
}

}  // namespace halvecor

/*
 * Predicts what make would do without writing anything. planDiscs builds a private MainModel on
 * NoStore and a PlanView, copies the given parameters and disk figures into it, and applies the
 * same target, delete and space checks that Start applies. It then repeats the model's FindLines
 * and FindDays once per disc, moving MonthCalendar past each disc's last day and collecting
 * describeDisc's account into the DiscPlan. Planning stops when space runs out, lines or days run
 * out, an interrupt arrives, or the next first day reaches yesterday.
 */
#include "cli/DiscPlanner.h"

#include <algorithm>
#include <system_error>

#include "build/DeleteGuard.h"
#include "build/DiscMark.h"
#include "cli/Interrupt.h"
#include "inventory/DayFolderWalk.h"
#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "util/Folders.h"
#include "util/Formats.h"

namespace halvecor::tools {

namespace {

// Appended only to the space messages the operator can answer; the third message refuses outright.
constexpr std::string_view kAdjust = "\nAdjust the amount and continue?";

// The planner's model neither loads nor saves.
class NoStore : public SettingsStore {
 public:
  std::unique_ptr<SettingsKey> openKey() override { return nullptr; }
};

// Keeps the texts the planning shows; an interrupt cancels the planning at its next check.
// The one box of the planning, "more data for this date than can fit", is in the plan itself.
class PlanView : public QuietRunView {
 public:
  // Set by planDiscs once the model exists; while it is null, pump does nothing.
  RunState* run = nullptr;
  std::string sizeSummary, dateRange;

  // Only the latest text is kept; describeDisc reads both texts after the FindDays for the same
  // disc.
  void setSizeSummary(std::string_view text) override { sizeSummary = text; }
  void setDateRange(std::string_view text) override { dateRange = text; }
  void pump() override {
    if (run && interruptRequested()) run->Cancelled = true;
  }
};

// What deleting the target folder would free.
ByteCount bytesUnder(const Path& folder) {
  ByteCount bytes = 0;
  std::error_code ec;
  // A folder that cannot be opened sets ec and counts as zero. A later error ends the walk with
  // the bytes counted so far, and a file whose size cannot be read adds nothing.
  for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    std::error_code sizeError;
    if (it->is_regular_file(sizeError)) {
      const auto size = it->file_size(sizeError);
      if (!sizeError) bytes += static_cast<ByteCount>(size);
    }
  }
  return bytes;
}

PlannedDisc describeDisc(MainModel& model, PlanView& view, ByteCount bytesPerDisc) {
  PlannedDisc disc;
  disc.firstDay = model.Totals.ImageFirstDay;
  disc.lastDay = model.Totals.ImageLastDay;
  disc.folderName = format::dayName(disc.firstDay) + " to " + format::dayName(disc.lastDay);
  disc.dateRange = view.dateRange;
  disc.sizeSummary = view.sizeSummary;
  disc.bytes = model.Totals.ImageBytes;
  disc.files = model.Totals.ImageFiles;
  // For example, 2,350,000,000 bytes on a 4,700,000,000-byte disc gives 50.0; a zero disc size
  // gives 0 rather than a division by zero.
  disc.percentFull =
      bytesPerDisc > 0 ? static_cast<double>(disc.bytes) / static_cast<double>(bytesPerDisc) * 100.0 : 0.0;
  // Set only when the disc holds a single day that still exceeds the disc size.
  disc.dayLargerThanDisc = model.Days.recordCount() == 1 && disc.bytes > bytesPerDisc;
  // Every line's day folders are walked again to list the files of kUdfFileSize or more, each
  // named relative to the source folder.
  for (const Path& line : model.Lines.records()) {
    for (const DayRecord& day : model.Days.records()) {
      const Path relative = line / pathFromText(day.DayName);
      WalkDayFolder(model.P.SourcePath / relative, model.P.FileExtension, view, model.Run,
                    [&](const DirEntry& file) {
                      if (file.size >= kUdfFileSize)
                        disc.largeFiles.push_back({relative / file.name, file.size});
                    });
    }
  }
  return disc;
}

// The space check Start makes before it goes busy, and its answer.
void checkSpace(const JobParameters& p, const DiskFigures& disk, bool adjust, DiscPlan& plan) {
  // Worked in ByteCount, so 10 discs of 4,700,000,000 bytes give 47,000,000,000 without int
  // overflow.
  const ByteCount required = ByteCount{p.ImagesToMake} * plan.bytesPerDisc;
  // With DeletePrior set, the target will be emptied first, so the whole disk size is compared
  // instead of the free space.
  const ByteCount available = p.DeletePrior ? disk.TargetDiskSize : disk.TargetDiskFree;
  if (required <= available) return;
  if (p.DeletePrior) {
    plan.spaceCheck = "The disk is not big enough to make the requested DVD sources." + std::string(kAdjust);
  } else if (disk.TargetDiskFree < 100) {
    plan.spaceCheck = "There is not enough free space on the target path.";
    plan.refused = true;
    return;
  } else {
    plan.spaceCheck =
        "There is not enough free space to make the requested DVD sources." + std::string(kAdjust);
  }
  plan.spaceCheckAsks = true;
  // The question is always answered: Yes with --adjust, otherwise the run is refused.
  plan.refused = !adjust;
}

}  // namespace

DiscPlan planDiscs(const JobParameters& parameters, const DiskFigures& disk, const Clock& clock,
                   const LocaleFormat& locale, bool adjust) {
  NoStore store;
  PlanView view;
  // Every path gets the same fixed figures, so the model sees the disk that the caller measured.
  MainModel model(
      Services{store, clock, locale, view, nullptr, nullptr, [disk](const Path&) { return disk; }});
  view.run = &model.Run;
  model.P = parameters;
  model.Disk = disk;
  JobParameters& p = model.P;

  DiscPlan plan;
  plan.requested = p.ImagesToMake;
  plan.bytesPerDisc = bytesPerImage(p.GbPerImage);
  plan.disk = disk;
  // Starting from MonthCalendar, a plan that makes no disc reports the unchanged first day.
  plan.nextFirstDay = p.MonthCalendar;
  // Unfinished discs are listed even when the plan is then refused.
  for (const Path& name : unfinishedDiscs(p.TargetPath)) plan.unfinished.push_back(pathText(name));
  if (auto refusal = targetRefusal(p.TargetPath, p.SourcePath)) {
    plan.refusal = std::move(*refusal);
    plan.refused = true;
    return plan;
  }
  if (p.DeletePrior) {
    if (auto refusal = deleteRefusal(p.TargetPath, p.SourcePath, homeFolder())) {
      plan.refusal = std::move(*refusal);
      plan.refused = true;
      return plan;
    }
  }
  checkSpace(p, disk, adjust, plan);
  if (plan.refused && !plan.spaceCheckAsks) return plan;
  // Past the question, the plan shows what Yes would make.
  const bool adjusting = plan.spaceCheckAsks;

  // The free space as each disc begins: what deleting the previous jobs gives back, less the discs
  // planned so far.
  ByteCount free = disk.TargetDiskFree;
  if (p.DeletePrior && free >= 0 && DirectoryExists(p.TargetPath))
    free = std::min(disk.TargetDiskSize, free + bytesUnder(p.TargetPath));
  const Day yesterday = clock.today() - std::chrono::days{1};

  // The bound is read again on each pass, because adjusting below may lower ImagesToMake.
  for (int image = 0; image < p.ImagesToMake; ++image) {
    if (ByteCount{p.ImagesToMake} * plan.bytesPerDisc > free) {
      if (adjusting) {
        // For example, 20,000,000,000 bytes free at 4,700,000,000 per disc fits 4 discs, capped at
        // kMaxImages.
        const ByteCount fits = plan.bytesPerDisc > 0 ? free / plan.bytesPerDisc : 0;
        if (fits <= 0) {
          plan.end = PlanEnd::OutOfSpace;
          break;
        }
        p.ImagesToMake = static_cast<int>(std::min<ByteCount>(fits, kMaxImages));
      } else if (plan.bytesPerDisc > free) {
        plan.end = PlanEnd::OutOfSpace;
        break;
      }
    }
    model.FindLines();
    // FindLines can be cancelled through PlanView's pump, so each step tests Cancelled before it
    // reads the result.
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
    if (!model.Run.Cancelled) disc = describeDisc(model, view, plan.bytesPerDisc);
    if (model.Run.Cancelled) {
      plan.end = PlanEnd::Cancelled;
      break;
    }
    // The disc's actual bytes are subtracted, not the full disc size.
    free -= disc.bytes;
    plan.discs.push_back(std::move(disc));
    // The next disc starts the day after this disc's last day: a disc ending on 2021-03-31 moves
    // the start to 2021-04-01.
    p.MonthCalendar = model.Days.last().DayDate + std::chrono::days{1};
    plan.nextFirstDay = p.MonthCalendar;
    if (p.MonthCalendar >= yesterday) {
      plan.end = PlanEnd::Yesterday;
      break;
    }
  }
  return plan;
}

}  // namespace halvecor::tools

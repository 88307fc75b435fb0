#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "discs/Autorun.h"
#include "discs/CopyJob.h"
#include "discs/Manifest.h"
#include "inventory/DayFolderWalk.h"
#include "inventory/PlanTexts.h"
#include "model/Inventory.h"
#include "model/MainModel.h"
#include "run/WaitCursor.h"
#include "util/DirectoryLister.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/WindowsNames.h"

namespace halvecor {

namespace {

constexpr std::string_view kTooMuchForOneImage =
    "There is more data for this date than can fit on a single piece of media.";

// The first day of the month after day's month.
Day monthEndOf(Day day) {
  const std::chrono::year_month_day date{day};
  const auto next = std::chrono::year_month{date.year(), date.month()} + std::chrono::months{1};
  return std::chrono::sys_days{next / std::chrono::day{1}};
}

// Why the target cannot hold name (of a line folder or a file of the archive, in folder), as the
// plan's error; empty when it can.
std::string nameFaultText(const Path& name, const Path& folder) {
  const auto fault = targetNameFault(pathText(name));
  if (!fault) return {};
  return "Cannot copy \"" + pathText(folder / name) + "\": the target cannot hold the name \"" +
         pathText(name) + "\" (" + *fault + ").";
}

// A line folder at the name of a file of the disc's own, in any letter case (a disc is read where
// names fold case): the manifest or the label could not be written, or would stand beside it.
std::string reservedLineText(const Path& line, const Path& source) {
  std::string name = pathText(line);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const std::string_view own : {manifest::kFileName, autorun::kFileName}) {
    std::string ownLower(own);
    for (char& c : ownLower)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name == ownLower)
      return "Cannot copy the line folder \"" + pathText(source / line) + "\": each disc keeps its own \"" +
             std::string(own) + "\" at that name. Rename the line folder in the archive.";
  }
  return {};
}

// Why the copy of file (of the archive, in dayFolder) to destination could not be made on the
// target: no file to copy, or a name or path longer than the target takes. Empty when it could.
std::string fileFaultText(const DirEntry& file, const Path& dayFolder, const Path& destination,
                          const InventoryContext& c) {
  const Path source = dayFolder / file.name;
  if (file.special)
    return "Cannot copy \"" + pathText(source) + "\": it is no file but a named pipe, a device or a socket.";
  const auto nameLength = static_cast<std::int64_t>(file.name.native().size());
  if (c.nameMax > 0 && nameLength > c.nameMax)
    return "Cannot copy \"" + pathText(source) + "\": its name is longer than the target takes (" +
           std::to_string(nameLength) + " of at most " + std::to_string(c.nameMax) + ").";
  // A copy over a file of a disc made before is written under a longer name first.
  const auto pathLength =
      static_cast<std::int64_t>(destination.native().size() + kPartialCopyExtraLength);
  if (c.pathMax > 0 && pathLength > c.pathMax)
    return "Cannot copy \"" + pathText(source) + "\": its path on the target, \"" + pathText(destination) +
           "\", is longer than the target takes (" + std::to_string(pathLength) + " with the copy's own part, of at most " +
           std::to_string(c.pathMax) + ").";
  return {};
}

// What the target cannot hold of the disc, by kind: each kind is named once per day.
enum class Fault { Name, ReservedLine, File };

}  // namespace

// The tables are not changed inside the pumps below: the only commands that may run there (Cancel,
// "Make Inf Only", the close box) do not touch them, and no second run can start inside a run.

void findLines(const JobParameters& params, const InventoryContext& c, TblLines& Lines) {
  RunView& view = c.view;
  view.setStatusLine("Searching for files...");
  Lines.clear();
  if (!DirectoryExists(params.SourcePath)) return;
  const WaitCursor wait(view);
  DirectoryLister lister(params.SourcePath);
  while (const auto entry = lister.next()) {
    if (entry->hidden || entry->system) continue;  // never listed
    view.pump();
    if (c.run.Cancelled) return;
    if (entry->isDirectory && !startsWithDot(entry->name)) Lines.append(entry->name);
  }
  if (lister.error() != 0) throw ListingError(params.SourcePath, lister.error());
}

void findDays(const JobParameters& params, const TblLines& Lines, const InventoryContext& c, TblDays& Days,
              InventoryTotals& Totals) {
  RunView& view = c.view;
  Totals.ImageBytes = 0;
  Totals.ImageFiles = 0;
  Day current = params.MonthCalendar;
  Day monthEnd = monthEndOf(current);
  Days.clear();
  // A disc holds its lines and files under their own names, each a file. The first of each kind of a
  // day that the target cannot hold (a name it would rename or refuse, a line folder at the name of the
  // disc's own file, something that is no file, a name or path too long) end the plan together once
  // the day is known to be on the disc, before anything of the disc is copied.
  std::map<std::string, std::map<Fault, std::string>> faults;
  // Read once: a plan is of the days before the day it was made on, and asking the system for the
  // day rereads the zone each time.
  const Day today = c.clock.today();

  for (;;) {
    if (Totals.ImageBytes >= bytesPerImage(params.GbPerImage)) break;
    if (current >= today) break;  // today's folders are still being written
    if (params.BreakAtEndOfMonth && current >= monthEnd) {
      if (!Days.empty()) break;
      monthEnd = monthEndOf(current);  // nothing recorded yet: the plan starts in this month
    }

    // The day's folder is looked up by its name in each line rather than found by listing the line:
    // a plan costs what its days hold, however many other days the archive keeps.
    const std::string dayName = format::dayName(current);
    for (std::size_t i = 0; i < Lines.recordCount(); ++i) {
      view.pump();
      if (c.run.Cancelled) return;  // the texts and totals keep describing the previous plan
      const Path lineFolder = params.SourcePath / Lines.records()[i];
      const Path dayFolder = lineFolder / pathFromText(dayName);
      // A day that cannot be looked up in its line may hold recordings: the line is as good as unlisted.
      unsigned long lookupError = 0;
      if (!c.visibleFolder(dayFolder, &lookupError)) {
        if (lookupError != 0) throw ListingError(lineFolder, lookupError);
        continue;
      }
      view.pump();
      DayRecord& day = Days.findOrAppend(dayName, current);
      // The copy walks this folder, and only the folders recorded so.
      day.LineIndexes.push_back(i);
      // A cancel inside the walk leaves the day with the counts reached; it is seen at the next line.
      const Path& line = Lines.records()[i];
      const Path lineOnDisc = params.TargetPath / pathFromText(dayName + " to " + dayName) / line;
      WalkDayFolder(dayFolder, params.FileExtension, view, c.run, [&](const DirEntry& file) {
        auto& dayFaults = faults[dayName];
        const auto note = [&](Fault kind, const std::function<std::string()>& text) {
          if (dayFaults.contains(kind)) return;
          if (std::string fault = text(); !fault.empty()) dayFaults.emplace(kind, std::move(fault));
        };
        note(Fault::Name, [&] {
          std::string fault = nameFaultText(line, params.SourcePath);
          return fault.empty() ? nameFaultText(file.name, dayFolder) : fault;
        });
        note(Fault::ReservedLine, [&] { return reservedLineText(line, params.SourcePath); });
        // The disc's folder name has the same length whatever its days.
        note(Fault::File, [&] { return fileFaultText(file, dayFolder, lineOnDisc / dayName / file.name, c); });
        day.FileCount += 1;
        day.ByteCount += file.size;
        Totals.ImageBytes += file.size;
        if (c.onFileCounted) c.onFileCounted(i, day, file);
      });
    }

    if (Totals.ImageBytes > bytesPerImage(params.GbPerImage)) {
      // The day does not fit. Alone, it makes an image by itself; otherwise it starts the next one.
      // ImageBytes keeps its bytes either way, so the next pass leaves the loop.
      if (Days.recordCount() == 1) {
        view.showWarning(kTooMuchForOneImage);
      } else if (Days.recordCount() > 1) {
        Days.removeLast();
      }
    }
    current += std::chrono::days{1};
  }

  std::vector<std::string> found;
  for (const DayRecord& day : Days.records())
    if (const auto dayFaults = faults.find(day.DayName); dayFaults != faults.end())
      for (const auto& [kind, text] : dayFaults->second)
        if (std::find(found.begin(), found.end(), text) == found.end()) found.push_back(text);
  if (!found.empty()) {
    std::string text = found.front();
    for (std::size_t i = 1; i < found.size(); ++i) text += "\n" + found[i];
    throw std::runtime_error(text);
  }

  Totals.ImageBytes = 0;
  Totals.ImageFiles = 0;
  for (const DayRecord& day : Days.records()) {
    Totals.ImageBytes += day.ByteCount;
    Totals.ImageFiles += day.FileCount;
  }
  Totals.ImageFirstDay = Days.empty() ? kZeroDay : Days.records().front().DayDate;
  Totals.ImageLastDay = Days.empty() ? kZeroDay : Days.last().DayDate;
  if (Totals.ImageFirstDay < kEarliestDay) Totals.ImageFirstDay = today;
  if (Totals.ImageLastDay < kEarliestDay) Totals.ImageLastDay = today;

  view.setSizeSummary(planSizeSummary(Totals.ImageBytes, Totals.ImageFiles, c.locale));
  view.setDateRange(planDateRange(Totals.ImageFirstDay, Totals.ImageLastDay, today, c.locale));
}

void MainModel::FindLines() {
  findLines(params, {s_.view, Run, s_.clock, s_.locale, s_.visibleFolder}, Lines);
}

void MainModel::FindDays() {
  findDays(params, Lines, {s_.view, Run, s_.clock, s_.locale, s_.visibleFolder, {}, Disk.NameMax, Disk.PathMax},
           Days, Totals);
}

}  // namespace halvecor

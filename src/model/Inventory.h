#pragma once

#include <cstdint>
#include <functional>

#include "inventory/Tables.h"
#include "run/RunState.h"
#include "run/RunView.h"
#include "settings/JobParameters.h"
#include "util/Clock.h"
#include "util/DirectoryLister.h"
#include "util/Locale.h"

namespace halvecor {

// What the walks over the archive need besides the parameters and the tables: the view they pump at
// every step (a Cancel is seen in run.Cancelled after a pump, and ends the walk at once), show their
// box and their texts on, and the clock and locale of the texts. Start's and the planner's alike.
struct InventoryContext {
  RunView& view;
  const RunState& run;
  const Clock& clock;
  const LocaleFormat& locale;
  // Whether a path names a folder that is neither hidden nor system (Services::visibleFolder).
  const std::function<bool(const Path&, unsigned long*)>& visibleFolder;
  // Told of every file the day walk counts, with its line's index in the lines table; may be empty.
  std::function<void(std::size_t line, const DayRecord& day, const DirEntry& file)> onFileCounted = {};
  // The longest name and path the target takes (settings/DiskSpace.h); 0 when unknown.
  std::int64_t nameMax = 0;
  std::int64_t pathMax = 0;
};

// FindLines: the line folders under the source, in lines. Throws ListingError for a source that
// cannot be listed.
void findLines(const JobParameters& p, const InventoryContext& c, TblLines& lines);

// FindDays: the days of the next image from the first day on, for the lines given, in days and
// totals, and its size summary and date range shown. A cancel leaves the tables and totals as far as
// they got and shows no text. Throws ListingError for a day that cannot be looked up or listed, and
// std::runtime_error naming what of a planned day the target cannot hold: a name it would rename or
// refuse, a line folder at the name of a disc's own file, something that is no file, a name or a
// path longer than it takes.
void findDays(const JobParameters& p, const TblLines& lines, const InventoryContext& c, TblDays& days,
              InventoryTotals& totals);

}  // namespace halvecor

#pragma once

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
};

// FindLines: the line folders under the source, in lines. Throws ListingError for a source that
// cannot be listed.
void findLines(const JobParameters& p, const InventoryContext& c, TblLines& lines);

// FindDays: the days of the next image from the first day on, for the lines given, in days and
// totals, and its size summary and date range shown. A cancel leaves the tables and totals as far as
// they got and shows no text. Throws ListingError for a day that cannot be looked up or listed, and
// std::runtime_error for a name of a planned day the target cannot hold.
void findDays(const JobParameters& p, const TblLines& lines, const InventoryContext& c, TblDays& days,
              InventoryTotals& totals);

}  // namespace halvecor

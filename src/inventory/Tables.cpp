/*
 * Keeps the lines and days tables in sorted order as records go in, so lookups can use binary
 * search.
 */
#include "inventory/Tables.h"

#include <algorithm>

namespace halvecor {

void TblLines::append(Path lineName) {
  // upper_bound puts a name after any equal ones, so equal names keep the order they came in.
  const auto at = std::upper_bound(names_.begin(), names_.end(), lineName,
                                   [](const Path& a, const Path& b) { return a.native() < b.native(); });
  names_.insert(at, std::move(lineName));
}

DayRecord& TblDays::findOrAppend(const std::string& dayName, Day date) {
  const auto at = std::lower_bound(days_.begin(), days_.end(), dayName,
                                   [](const DayRecord& r, const std::string& n) { return r.DayName < n; });
  // A day already present keeps its first date; the date given is used only for a new record.
  if (at != days_.end() && at->DayName == dayName) return *at;
  return *days_.insert(at, DayRecord{dayName, date, 0, 0, {}});
}

bool DayRecord::countedIn(std::size_t line) const {
  return std::binary_search(LineIndexes.begin(), LineIndexes.end(), line);
}

}  // namespace halvecor

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor {

// The lines table: one line folder's name per record, kept in ascending order of name.
class TblLines {
 public:
  void clear() { names_.clear(); }
  // Inserts in order of name (byte order of the native name).
  void append(Path lineName);
  const std::vector<Path>& records() const { return names_; }
  std::size_t recordCount() const { return names_.size(); }
  bool empty() const { return names_.empty(); }

 private:
  std::vector<Path> names_;
};

struct DayRecord {
  std::string DayName;  // "yyyymmdd"
  Day DayDate{};
  // The field names are the table's; the types are FileCount and ByteCount of util/Types.h.
  std::int64_t FileCount = 0;
  std::int64_t ByteCount = 0;
  // The lines (indexes into the lines table, ascending) whose folder of this day the plan counted.
  std::vector<std::size_t> LineIndexes;
  // Whether the plan counted this day's folder in the line of that index: the copy walks those alone.
  bool countedIn(std::size_t line) const;
};

// The days table: one record per planned day, unique by day name, kept in ascending (chronological)
// order of day name.
class TblDays {
 public:
  void clear() { days_.clear(); }
  // The record of dayName, appended in order when there is none yet.
  DayRecord& findOrAppend(const std::string& dayName, Day date);
  void removeLast() { days_.pop_back(); }
  const std::vector<DayRecord>& records() const { return days_; }
  std::size_t recordCount() const { return days_.size(); }
  bool empty() const { return days_.empty(); }
  const DayRecord& last() const { return days_.back(); }

 private:
  std::vector<DayRecord> days_;
};

// What the plan says about the image being made; read by the copy.
struct InventoryTotals {
  ByteCount ImageBytes = 0;
  FileCount ImageFiles = 0;
  Day ImageFirstDay = kZeroDay;
  Day ImageLastDay = kZeroDay;
};

}  // namespace halvecor

#pragma once

#include "util/Locale.h"

namespace halvecor::test {

// Conventions to test formats and the first day under, beside LocaleFormat::fallback().
inline LocaleFormat germanLocale() {
  LocaleFormat l;
  l.decimalSeparator = ",";
  l.groupSeparator = ".";
  l.dateSeparator = ".";
  l.dateOrder = DateOrder::DayMonthYear;
  return l;
}

// Day first with "/" between the numbers, as in Britain, and a decimal comma: the mix under which a
// "mm/dd/yyyy" text is most easily read the wrong way round.
inline LocaleFormat dayFirstSlashLocale() {
  LocaleFormat l;
  l.decimalSeparator = ",";
  l.groupSeparator = ".";
  l.dateSeparator = "/";
  l.dateOrder = DateOrder::DayMonthYear;
  return l;
}

}  // namespace halvecor::test

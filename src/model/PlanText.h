#pragma once

#include <string>
#include <vector>

#include "model/DiscPlan.h"
#include "util/Locale.h"

namespace halvecor {

// One planned disc as every front end lists it: its folder, the window's date range and size
// texts, how full it is, what it takes on the target, and its warnings.
std::vector<std::string> plannedDiscLines(int number, const PlannedDisc& disc, const LocaleFormat& locale);

// Why the plan ends where it does.
std::string planEndText(const DiscPlan& plan, const LocaleFormat& locale);

// The preview the windows show: the space check's box (and what Yes makes), each disc, the next
// first day, and last the way the run would end.
std::vector<std::string> planPreviewLines(const DiscPlan& plan, const LocaleFormat& locale);

}  // namespace halvecor

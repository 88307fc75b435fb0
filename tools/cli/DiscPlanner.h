#pragma once

#include "cli/DiscPlan.h"
#include "settings/JobParameters.h"
#include "util/Clock.h"
#include "util/Locale.h"

namespace halvecor::tools {

// Plans the discs Start would make from these parameters, with the model's own line discovery and
// day planning on a copy of them: the same count, capacity, month break and "today", the calendar
// moving from disc to disc, the space check and the count lowered as the free space shrinks (with
// adjust, as --adjust would answer). Copies, creates and saves nothing. An interrupt ends it at the
// model's next check (PlanEnd::Cancelled).
DiscPlan planDiscs(const JobParameters& parameters, const DiskFigures& disk, const Clock& clock,
                   const LocaleFormat& locale, bool adjust);

}  // namespace halvecor::tools

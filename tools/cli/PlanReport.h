#pragma once

#include <ostream>

#include "cli/DiscPlan.h"
#include "settings/JobParameters.h"
#include "util/Locale.h"

namespace halvecor::tools {

// Writes the plan for the operator: the job, the space check, each disc (folder, the window's date
// range and size texts, how full, and the flags: a day larger than a disc, files of 4 GiB or more),
// and why the plan ends where it does.
void writePlanReport(std::ostream& out, const JobParameters& parameters, const DiscPlan& plan, Day today,
                     const LocaleFormat& locale);

}  // namespace halvecor::tools

#pragma once

#include <ostream>

#include "model/DiscPlan.h"
#include "settings/JobParameters.h"
#include "util/Locale.h"

namespace halvecor::tools {

// Writes the plan for the operator: the job, the space check and what --adjust does about it, then
// the discs and the end as the windows' preview lists them.
void writePlanReport(std::ostream& out, const JobParameters& parameters, const DiscPlan& plan, Day today,
                     const LocaleFormat& locale);

}  // namespace halvecor::tools

#pragma once

#include <ostream>

#include "cli/CliOptions.h"
#include "model/MainModel.h"

namespace halvecor::tools {

// The window's start-up steps on the model (load the settings, the calendar from "First Day", the
// delete-option rule, the drive figures, the count rule) with this run's options put in where the
// operator would have typed them. The process priority is not touched here. createTarget: the target
// the run uses (the one given for this run, or else the stored one or the default) is created, as the
// window creates it; without it nothing is created (plan only looks). Options that cannot be used
// are refused before anything is read or created.
// Notes for the operator go to notes. Throws UsageError for a source or target that cannot be used,
// and the date reader's error for a stored first day that is no date (when none is given).
void startModel(MainModel& model, const CliOptions& options, bool createTarget, std::ostream& notes);

}  // namespace halvecor::tools

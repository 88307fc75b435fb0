#pragma once

#include <ostream>

#include "cli/CliOptions.h"
#include "model/MainModel.h"

namespace halvecor::tools {

// The model's own start-up (MainModel::WMStartup: load the settings, the calendar from "First Day", the
// delete-option rule, the drive figures, the count rule) with this run's options put in where the
// operator would have typed them. The process priority is not touched here. createTarget: the target
// the run uses (the one given for this run, or else the stored one or the default) is created, as the
// window creates it; without it nothing is created (plan only looks). Options that cannot be used
// are refused before anything is read or created.
// Notes for the operator go to notes. Throws UsageError for a source or target that cannot be used
// (a device is no target), and std::runtime_error naming a stored value that cannot be read (the
// window would go on with a default in its place) or a stored first day that is no date (when none is
// given; label needs none).
void startModel(MainModel& model, const CliOptions& options, bool createTarget, std::ostream& notes);

}  // namespace halvecor::tools

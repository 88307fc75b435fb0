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
// (a device is no target), and, with checkStored, std::runtime_error naming the first stored setting
// the run cannot use (MainModel::Unusable: a damaged store, a value of another type, a first day that
// is no date, a folder that is not there, an unknown file type) unless an option given stands in for
// it. Without checkStored the model starts as the window would, on whatever it could read.
void startModel(MainModel& model, const CliOptions& options, bool createTarget, std::ostream& notes,
                bool checkStored = true);

}  // namespace halvecor::tools

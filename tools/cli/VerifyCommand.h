#pragma once

#include <vector>

#include "cli/CliApp.h"
#include "discs/DiscFiles.h"

namespace halvecor::tools {

// `verify PATH...`: checks every disc the paths name, read through files, and prints a verdict per
// disc. Returns kExitComplete when every disc is whole, kExitNotWhole when one is not,
// kExitCancelled on an interrupt. Throws UsageError, before anything is checked, for a path that
// names nothing.
int verifyCommand(const std::vector<Path>& paths, const CliEnvironment& env,
                  const DiscFiles& files = platformDiscFiles());

}  // namespace halvecor::tools

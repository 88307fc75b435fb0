#pragma once

#include <vector>

#include "cli/CliApp.h"

namespace halvecor::tools {

// `verify PATH...`: checks every disc the paths name and prints a verdict per disc. Returns
// kExitComplete when every disc is whole, kExitNotWhole when one is not, kExitCancelled on an
// interrupt.
int verifyCommand(const std::vector<Path>& paths, const CliEnvironment& env);

}  // namespace halvecor::tools

/*
 * Finds the low-priority switch in an argument list by an exact three-character match.
 */
#include "util/Process.h"

namespace halvecor {

bool hasLowPrioritySwitch(const std::vector<std::string>& args) {
  for (const auto& arg : args) {
    // The length test comes first, so "-lpx" and a bare "lp" never match.
    if (arg.size() == 3 && (arg[0] == '-' || arg[0] == '/') && (arg[1] == 'l' || arg[1] == 'L') &&
        (arg[2] == 'p' || arg[2] == 'P'))
      return true;
  }
  return false;
}

}  // namespace halvecor

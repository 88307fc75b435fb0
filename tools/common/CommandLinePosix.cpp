/*
 * Arguments come straight from argv, past the program name. The console needs no setup here.
 */
#include "common/CommandLine.h"

namespace halvecor::tools {

std::vector<std::string> programArguments(int argc, char* argv[]) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

void useUtf8Console() {}

}  // namespace halvecor::tools

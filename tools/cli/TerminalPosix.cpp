/*
 * Asks isatty whether standard output's descriptor is a terminal; a file or pipe gives false.
 */
#include <unistd.h>

#include "cli/Terminal.h"

namespace halvecor::tools {

bool stdoutIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

}  // namespace halvecor::tools

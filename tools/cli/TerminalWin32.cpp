/*
 * GetConsoleMode succeeds only on a console handle, so redirected output gives false.
 */
#include <windows.h>

#include "cli/Terminal.h"

namespace halvecor::tools {

bool stdoutIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace halvecor::tools

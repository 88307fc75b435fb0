#include <windows.h>

#include "cli/Interrupt.h"

namespace halvecor::tools {

namespace {

// Runs on a thread of its own that the console starts. The first Ctrl-C or Ctrl-Break is taken; a
// second one is left to the default handler, which ends the program.
BOOL WINAPI onConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (interruptRequested()) return FALSE;
  requestInterrupt();
  return TRUE;
}

}  // namespace

void installInterruptHandler() {
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

}  // namespace halvecor::tools

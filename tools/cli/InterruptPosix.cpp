#include <signal.h>

#include "cli/Interrupt.h"

namespace halvecor::tools {

namespace {

extern "C" void onInterrupt(int) {
  requestInterrupt();
}

}  // namespace

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // The handler is used once: the next signal has its default effect and ends the program.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_RESTART);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal or a scheduler's hang-up stops the run as SIGTERM does, never half-way.
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace halvecor::tools

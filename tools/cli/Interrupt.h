#pragma once

namespace halvecor::tools {

// Ctrl-C as the Cancel command. The handler only records the request; the run sees it at its next
// pump, so the file being copied is finished. A second Ctrl-C ends the program at once, as usual.
// Elsewhere than Windows SIGTERM and SIGHUP count as a request too, so a scheduler that stops a job gets a
// cancelled run, not a killed one.
void installInterruptHandler();

// Whether an interrupt has been requested since the last clearInterrupt().
bool interruptRequested();
void clearInterrupt();

// What the handler does; tests request an interrupt without a signal.
void requestInterrupt();

}  // namespace halvecor::tools

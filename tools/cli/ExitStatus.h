#pragma once

#include "cli/CliApp.h"
#include "model/Outcome.h"

namespace halvecor::tools {

// The command line's exit statuses, as its help and the README list them.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitUsage = 2;      // a bad command line; the message names the option
inline constexpr int kExitNoSpace = 3;    // refused at the space check, or stopped out of space
inline constexpr int kExitCancelled = 4;  // Ctrl-C: the current file was finished, then the run ended
inline constexpr int kExitFailed = 5;     // an error ended the run, or the settings could not be saved
inline constexpr int kExitNotWhole = 6;   // verify: a disc differs from its manifest, or has none

// The exit status of a command's outcome: the one place where the ends of Start, a plan, a label run
// and a check of discs become statuses. Prints on env.err what the operator must read beside the
// command's own lines: why nothing was archived, what the deletion left behind, the error that ended
// it. errorsShown: the error boxes the command showed meanwhile (a first day that could not be saved),
// any of which makes a complete command a failed one.
int exitStatus(const Outcome& outcome, const CliEnvironment& env, int errorsShown = 0);

// An outcome that is only its end.
inline Outcome ended(RunEnd end) {
  Outcome outcome;
  outcome.end = end;
  return outcome;
}

}  // namespace halvecor::tools

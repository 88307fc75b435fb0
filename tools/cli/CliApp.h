#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/DiskSpace.h"
#include "settings/SettingsStore.h"
#include "util/Locale.h"

namespace halvecor::tools {

// What the command line needs from outside; the program passes the real ones, tests their own.
struct CliEnvironment {
  SettingsStore& store;  // the user's settings, shared with the window
  std::ostream& out;
  std::ostream& err;
  LocaleFormat locale;
  std::function<DiskFigures(const Path&)> diskFigures;
  bool terminal = false;  // out is a terminal: one progress line redrawn in place
  // Below-normal priority for the process; called only for -lp.
  std::function<void()> lowerPriority;
};

// Runs one command line (without the program name) and gives its exit status (cli/ExitStatus.h).
// Interrupts (cli/Interrupt.h) cancel the run; the caller installs the handler.
int runCli(const std::vector<std::string>& args, const CliEnvironment& env);

}  // namespace halvecor::tools

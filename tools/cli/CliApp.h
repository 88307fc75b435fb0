#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "discs/FileSystemCalls.h"
#include "settings/DiskSpace.h"
#include "settings/SettingsStore.h"
#include "util/Locale.h"
#include "util/NameCase.h"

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
  // The day taken for today instead of the system's; only the tests' build sets it
  // (tests/cliprogram/TestOptions.h).
  std::optional<Day> today;
  // Whether the target's file system takes names that differ only in letter case for one.
  std::function<bool(const Path&)> foldsCase = &fileSystemFoldsCase;
  // The calls that put the discs on the disk; null for the system's own (model/MainModel.h).
  FileSystemCalls* fileSystem = nullptr;
};

// Runs one command line (without the program name) and gives its exit status (cli/ExitStatus.h).
// Interrupts (cli/Interrupt.h) cancel the run; the caller installs the handler.
int runCli(const std::vector<std::string>& args, const CliEnvironment& env);

// Prints a usage error as every usage error is printed and gives its exit status.
int reportUsageError(std::ostream& err, std::string_view what);

}  // namespace halvecor::tools

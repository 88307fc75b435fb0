#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/CliApp.h"

// Test builds only: this file and TestDiskFigures are compiled into the test program and the test
// suites, never into the program a user runs, which therefore knows no fixed "today".
namespace halvecor::tools {

// Takes "--today YYYY-MM-DD" (or "--today=YYYY-MM-DD") out of args: the day a test's run takes for
// today, plan and make alike. nullopt when it is not there. Throws UsageError naming --today for a
// value that is no date.
std::optional<Day> takeTodayOption(std::vector<std::string>& args);

// runCli with the test options: a fixed today from --today. A bad one is a usage error (exit 2).
int runTestCli(std::vector<std::string> args, CliEnvironment env);

}  // namespace halvecor::tools

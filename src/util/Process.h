#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace halvecor {

// The recorder's executable name.
inline constexpr std::string_view kRecorderExe = "Pellinor.exe";

// Whether a running process has the executable file name exeName, in any letter case. Windows: the
// process snapshot. Elsewhere: each process's executable name and command name (a program run under
// a compatibility layer shows its Windows name there). A failed snapshot is no match.
bool IsProcessRunning(std::string_view exeName);

// Below-normal priority for this process when below is true, normal otherwise. Windows: the
// priority class; elsewhere a positive nice value. A refused change is ignored.
void setBelowNormalPriority(bool below);

// Lowers the calling thread a few steps below the process's priority: a helper thread whose work
// follows the main work then takes the time the main work leaves, where the cores are all busy.
// A refused change is ignored.
void lowerThisThreadsPriority();

// Whether one argument is the switch "lp" introduced by "-" or "/", in any letter case.
bool hasLowPrioritySwitch(const std::vector<std::string>& args);

}  // namespace halvecor

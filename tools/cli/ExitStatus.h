#pragma once

namespace halvecor::tools {

// The command line's exit statuses, as its help and the README list them.
inline constexpr int kExitComplete = 0;
inline constexpr int kExitUsage = 2;      // a bad command line; the message names the option
inline constexpr int kExitNoSpace = 3;    // refused at the space check, or stopped out of space
inline constexpr int kExitCancelled = 4;  // Ctrl-C: the current file was finished, then the run ended
inline constexpr int kExitFailed = 5;     // an error ended the run, or the settings could not be saved
inline constexpr int kExitNotWhole = 6;   // verify: a disc differs from its manifest, or has none

}  // namespace halvecor::tools

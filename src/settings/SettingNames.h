#pragma once

#include <string_view>

// The names of the values the settings store holds, as the window has always stored them: the model
// reads and writes them, and the command line reads the few it needs, by these names alone.
namespace halvecor::setting {

inline constexpr std::string_view kFirstDay = "First Day";
inline constexpr std::string_view kSourcePath = "SourcePath";
inline constexpr std::string_view kTargetPath = "TargetPath";
inline constexpr std::string_view kGbPerDvd = "GB Per DVD";
inline constexpr std::string_view kDvdsToMake = "DVD's To Make";
inline constexpr std::string_view kMaxDaysPerImage = "Max Days Per Image";
inline constexpr std::string_view kLimitDays = "Limit Days";
inline constexpr std::string_view kMakeInfFiles = "Make inf files";
inline constexpr std::string_view kBreakAtEndOfMonth = "Break at End of Month";
inline constexpr std::string_view kDeletePrior = "Delete Prior";
inline constexpr std::string_view kExtension = "Extension";
inline constexpr std::string_view kDefaultDvdSize = "Default DVD Size";
inline constexpr std::string_view kDefaultBluRaySize = "Default Blu-ray Size";
inline constexpr std::string_view kMakeChecksumFiles = "Make Checksum Files";

}  // namespace halvecor::setting

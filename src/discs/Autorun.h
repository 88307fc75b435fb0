#pragma once

#include <string>
#include <string_view>

namespace halvecor::autorun {

inline constexpr std::string_view kFileName = "autorun.inf";

// The volume label worked out from an image folder's name, "yyyymmdd to yyyymmdd" giving
// "mm/dd/yyyy to mm/dd/yyyy". Any name gets a label: the name is cut at its first "to", each part is
// trimmed of blanks and control characters, and each part's characters 5-6, 7-8 and 1-4 make its
// date, joined by "/" whatever the locale ("Photos" gives "//Pho to //"). Characters are bytes.
std::string label(std::string_view folderName);

// The whole autorun.inf for that folder: "[autorun]" and "label=" + label, each line ended by CR LF.
std::string content(std::string_view folderName);

}  // namespace halvecor::autorun

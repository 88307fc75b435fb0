#pragma once

#include <string>
#include <string_view>

namespace halvecor::tools {

// A text as the command line prints it: names of files and folders are anyone's bytes, and control
// characters among them would drive the terminal (set its title, clear the screen, move the cursor).
// Control characters (C0, DEL, and C1 written in UTF-8) and bytes that are not UTF-8 are written
// \xHH, one per byte; everything else is kept as it is. printableLines keeps line breaks, for texts
// of several lines by design, which break only where the program breaks them.
std::string printable(std::string_view text);
std::string printableLines(std::string_view text);

}  // namespace halvecor::tools

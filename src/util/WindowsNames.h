#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halvecor {

// Why Windows cannot keep name (UTF-8) as the name of a file or folder, as a clause for the operator;
// nullopt when it can. Windows refuses the characters < > : " / \ | ? * and control characters, takes
// a trailing dot or space off, and takes CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 and LPT0
// to LPT9 (also with a superscript 1, 2 or 3) for its devices, in any letter case, with or without an
// extension and with spaces before it ("aux.au" and "Con .txt" are devices too).
std::optional<std::string> windowsNameFault(std::string_view name);

// Why a target folder cannot hold name as it is; nullopt when it can. Windows: its naming rules above,
// whatever the file system, since programs that read the disc later go by them. Elsewhere every name a
// folder listing gives can be written back.
std::optional<std::string> targetNameFault(std::string_view name);

}  // namespace halvecor

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace halvecor::regfile {

// The settings file's text: the registry-export syntax, UTF-8.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Kestrum\Halvecor]
//   "Name"="text"
//   "Count"=dword:0000000a
//
// In names and texts a backslash and a double quote are written \\ and \". Line breaks are written
// \n and \r, so that no stored text can break a line and be read back as other values.

inline constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kKeyLine = "[HKEY_CURRENT_USER\\Software\\Kestrum\\Halvecor]";

// A value is a string (REG_SZ) or a 32-bit number (REG_DWORD).
using Value = std::variant<std::string, std::uint32_t>;
using Values = std::map<std::string, Value, std::less<>>;

struct Parsed {
  Values values;
  // True when every line was read: the header, the key line, then value lines and blank lines only,
  // each ended by a line break.
  bool wellFormed = false;
  // Why it is not well-formed, the first fault met ("line 7 is no value line ..."); empty when it is.
  std::string fault;
};

// Reads any text without failing: lines that cannot be read are skipped (and make the text not
// well-formed), as are the values of any other key. A name given twice keeps its last value. Time
// and memory are linear in the size of the text.
Parsed parse(std::string_view text);

// The text of values, in the order of their names; parse() gives them back exactly.
std::string serialise(const Values& values);

}  // namespace halvecor::regfile

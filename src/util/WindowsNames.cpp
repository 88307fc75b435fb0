/*
 * Decides whether Windows accepts a name for a file or folder and, when it does not, says why in
 * one sentence. The characters are checked first, then a trailing dot or space, then whether the
 * part before the first dot is a reserved device; the first check that fails gives the message.
 */
#include "util/WindowsNames.h"

#include <array>

namespace halvecor {

namespace {

// Changes ASCII letters only, so the bytes of other UTF-8 characters pass through unchanged.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The device a name stands for, or empty: the part before the first dot, trailing spaces dropped.
std::string deviceOf(std::string_view name) {
  // With no dot, find gives npos and substr keeps the whole name; "Con .txt" gives "Con ", then
  // "CON".
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string device = upper(base);
  static constexpr std::array<std::string_view, 6> kNamed = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const std::string_view named : kNamed)
    if (device == named) return device;
  // A device needs exactly one digit or superscript after COM or LPT: "COM10" is not one.
  if (device.size() < 4 || (device.substr(0, 3) != "COM" && device.substr(0, 3) != "LPT")) return {};
  const std::string_view number = std::string_view(device).substr(3);
  // A digit, or the superscripts 1, 2 and 3 (U+00B9, U+00B2, U+00B3 in UTF-8).
  if (number.size() == 1 && number[0] >= '0' && number[0] <= '9') return device;
  if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return device;
  return {};
}

}  // namespace

std::optional<std::string> windowsNameFault(std::string_view name) {
  for (const char c : name) {
    // Characters are checked in order, so the first offending one decides the message.
    if (static_cast<unsigned char>(c) < 0x20) return "Windows does not allow control characters in a name";
    if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
      return std::string("Windows does not allow the character \"") + c + "\" in a name";
  }
  if (!name.empty() && name.back() == '.') return "Windows takes the dot off its end";
  if (!name.empty() && name.back() == ' ') return "Windows takes the space off its end";
  if (const std::string device = deviceOf(name); !device.empty())
    return "Windows takes it for the device " + device;
  return std::nullopt;
}

}  // namespace halvecor

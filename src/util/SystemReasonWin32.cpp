/*
 * Asks FormatMessageW for the system's text of a code, trims trailing line breaks and spaces, and
 * converts the text to UTF-8.
 */
#include "util/SystemReason.h"

#include <windows.h>

namespace halvecor {

std::string systemReason(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // The buffer is allocated by the system and freed with LocalFree whatever its length.
  std::wstring wide = length > 0 && text ? std::wstring(text, length) : std::wstring();
  if (text) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' '))
    wide.pop_back();
  // A code with no system text, or text of only whitespace, is given by its number.
  if (wide.empty()) return "System error " + std::to_string(code) + ".";
  // The first call measures the UTF-8 length; the second writes into a string of that size.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                        nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), bytes, nullptr,
                        nullptr);
  return out;
}

}  // namespace halvecor

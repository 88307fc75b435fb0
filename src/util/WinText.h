/*
 * Converts between UTF-8 and UTF-16 with the Windows conversion calls, each in two passes: the
 * first asks for the output length, and the second fills a string of exactly that length.
 */
#pragma once

// UTF-8 <-> UTF-16 for the Windows back ends; included only by *Win32.cpp files.
#include <windows.h>

#include <string>
#include <string_view>

namespace halvecor::win {

inline std::string toUtf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  // A length of zero or less means the conversion failed, and the caller gets an empty string.
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

inline std::wstring toWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

}  // namespace halvecor::win

#include <windows.h>

#include <string>

#include "util/Locale.h"

namespace halvecor {

namespace {

std::string utf8Of(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr,
                      nullptr);
  return out;
}

// One text of the user's default locale; empty when the system has none.
std::string localeText(LCTYPE type) {
  const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int got = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size);
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got - 1));  // drop the terminating zero
  return utf8Of(text);
}

}  // namespace

LocaleFormat LocaleFormat::fromSystem() {
  return localeFromFields(localeText(LOCALE_SDECIMAL), localeText(LOCALE_STHOUSAND),
                          dateConventionFromPicture(localeText(LOCALE_SSHORTDATE)));
}

}  // namespace halvecor

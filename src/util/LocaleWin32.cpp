#include <windows.h>

#include <string>

#include "util/Locale.h"
#include "util/WinText.h"

namespace halvecor {

namespace {

// One text of the user's default locale; empty when the system has none.
std::string localeText(LCTYPE type) {
  const int size = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  const int got = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, type, text.data(), size);
  if (got <= 0) return {};
  text.resize(static_cast<std::size_t>(got - 1));  // drop the terminating zero
  return win::toUtf8(text);
}

}  // namespace

LocaleFormat LocaleFormat::fromSystem() {
  return localeFromFields(localeText(LOCALE_SDECIMAL), localeText(LOCALE_STHOUSAND),
                          dateConventionFromPicture(localeText(LOCALE_SSHORTDATE)));
}

}  // namespace halvecor

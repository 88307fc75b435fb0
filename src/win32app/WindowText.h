#pragma once

#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "util/Formats.h"
#include "util/Locale.h"
#include "util/Types.h"
#include "util/WinText.h"

// Reading and writing the values of the common controls in the core's types.
namespace halvecor::win32app {

inline std::string windowText(HWND control) {
  const int length = GetWindowTextLengthW(control);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
  return win::toUtf8(text);
}

inline bool isChecked(HWND box) {
  return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A spin edit's number as its text reads; fallback when the text is empty or not a whole number.
inline int readInteger(HWND edit, int fallback) {
  const std::string text = windowText(edit);
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    return fallback;
  return std::stoi(text);
}

// The capacity's input mask "#[#][#][.#]", also for the text on its way there: one to three digits,
// then optionally the decimal separator and at most one digit. The empty text passes (it is being
// typed over).
inline bool capacityMaskAccepts(std::string_view text, const LocaleFormat& locale) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits == text.size()) return digits <= 3;
  if (digits == 0 || digits > 3) return false;
  std::string_view rest = text.substr(digits);
  if (rest.substr(0, locale.decimalSeparator.size()) != locale.decimalSeparator) return false;
  rest.remove_prefix(locale.decimalSeparator.size());
  return rest.empty() || (rest.size() == 1 && rest[0] >= '0' && rest[0] <= '9');
}

inline SYSTEMTIME toSystemTime(Day day) {
  const std::chrono::year_month_day ymd{day};
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  st.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  st.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  // The picker's time of day, which it keeps whatever the date.
  st.wHour = 13;
  st.wMinute = 25;
  st.wSecond = 25;
  st.wMilliseconds = 900;
  return st;
}

inline Day fromSystemTime(const SYSTEMTIME& st) {
  return Day{std::chrono::year{st.wYear} / std::chrono::month{st.wMonth} / std::chrono::day{st.wDay}};
}

inline std::optional<Day> pickerDay(HWND picker) {
  SYSTEMTIME st{};
  if (SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID)
    return std::nullopt;
  return fromSystemTime(st);
}

inline void setPickerDay(HWND picker, Day day) {
  SYSTEMTIME st = toSystemTime(day);
  SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}

}  // namespace halvecor::win32app

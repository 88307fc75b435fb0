/*
 * Reads one string from a file's Windows version resource. It loads the whole resource, takes the
 * first language and code page pair of its translation table, builds the string-table query from
 * them, and copies at most 20 UTF-16 units of the value. GetVersionString widens the key, narrows
 * the result to UTF-8 and turns any exception into an empty string.
 */
#include <windows.h>

#include <cstring>
#include <vector>

#include "util/VersionInfo.h"
#include "util/WinText.h"

namespace halvecor {

namespace {

// Appends the low 16 bits of value as four uppercase hex digits, most significant first: 0x0409
// gives "0409".
void appendHex4(std::wstring& out, unsigned value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

std::wstring readVersionString(const std::wstring& file, const std::wstring& key) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return {};
  std::vector<unsigned char> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return {};

  void* table = nullptr;
  UINT tableBytes = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || table == nullptr ||
      tableBytes < 2 * sizeof(WORD))
    return {};
  WORD translation[2] = {0, 0};  // language, code page
  std::memcpy(translation, table, sizeof translation);

  std::wstring query = L"\\StringFileInfo\\";
  appendHex4(query, translation[0]);
  appendHex4(query, translation[1]);
  query += L"\\" + key;

  void* value = nullptr;
  UINT length = 0;  // in characters
  if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || value == nullptr) return {};
  const auto* text = static_cast<const wchar_t*>(value);
  std::size_t n = 0;
  while (n < length && text[n] != L'\0') ++n;
  if (n > 20) {
    n = 20;
    if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;  // never keep half of a surrogate pair
  }
  return std::wstring(text, n);
}

}  // namespace

std::string GetVersionString(const Path& fileName, std::string_view key) {
  try {
    return win::toUtf8(readVersionString(fileName.wstring(), win::toWide(key)));
  } catch (...) {
    return {};
  }
}

}  // namespace halvecor

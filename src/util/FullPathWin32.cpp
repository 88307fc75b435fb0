/*
 * Makes paths absolute through GetFullPathNameW, turns "\\?\" paths back into their plain form
 * with plainPathW, and recognizes device paths by their first four characters.
 */
#include <windows.h>

#include <vector>

#include "util/FullPath.h"
#include "util/LongPath.h"

namespace halvecor {

Path fullPath(const Path& given) {
  const std::wstring& text = given.native();
  if (text.empty()) return given;
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // GetFullPathNameW returns the length without the terminating zero when the result fits, or
    // else the size needed including it; a result not below the buffer size therefore means grow
    // and retry.
    const DWORD n = GetFullPathNameW(text.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (n == 0) return given;
    if (n < buffer.size()) return Path(std::wstring(buffer.data(), n));
    buffer.resize(n + 1);
  }
}

Path plainForm(const Path& path) {
  const std::wstring& text = path.native();
  if (text.rfind(L"\\\\?\\", 0) != 0) return path;
  return Path(plainPathW(text));
}

bool isDevicePath(const Path& path) {
  const std::wstring& text = path.native();
  if (text.size() < 4) return false;
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return separator(text[0]) && separator(text[1]) && text[2] == L'.' && separator(text[3]);
}

}  // namespace halvecor

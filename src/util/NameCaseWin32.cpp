#include <windows.h>

#include "util/NameCase.h"

namespace halvecor {

bool fileSystemFoldsCase(const Path&) {
  // A folder may be made case-sensitive (for the Linux subsystem), but a program of its own cannot
  // count on that: Windows programs take names that differ only in case for one.
  return true;
}

Path::string_type caseKey(const Path& name) {
  const std::wstring& text = name.native();
  if (text.empty()) return text;
  // The invariant upper case: what the file system's own table of upper-case letters gives.
  std::wstring key(text.size(), L'\0');
  const int length =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()),
                    key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0);
  if (length <= 0) return text;
  key.resize(static_cast<std::size_t>(length));
  return key;
}

}  // namespace halvecor

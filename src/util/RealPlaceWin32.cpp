#include <windows.h>

#include <string>

#include "util/LongPath.h"
#include "util/RealPlace.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

bool sameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

// Wine names an open folder whose last name ends in spaces or dots without them, as the path rules
// would rewrite it, although the folder keeps them (Windows names it as it is). Where the final name is
// just the opened one so cut, it is the opened one: otherwise a folder "L3 " would seem to lie elsewhere
// than itself, and its neighbour "L3" where it is.
std::wstring keptLastName(const std::wstring& opened, const std::wstring& final) {
  std::wstring cut = opened;
  while (!cut.empty() && (cut.back() == L' ' || cut.back() == L'.')) cut.pop_back();
  if (cut.size() == opened.size() || cut.empty() || cut.back() == L'\\') return final;
  return sameText(cut, final) ? opened : final;
}

}  // namespace

std::optional<Path> realPlace(const Path& path) {
  // No access asked for: only the name of what the handle reaches. Backup semantics open a folder.
  // The long form keeps every name as it is; the system's own rules would cut a trailing space or dot.
  const std::wstring opened = longPathW(path);
  const WinHandle handle(CreateFileW(opened.c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle.get(), name.data(), static_cast<DWORD>(name.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return std::nullopt;
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    name.resize(length + 1);
  }
  while (name.size() > 4 && name.back() == L'\\') name.pop_back();
  return Path(keptLastName(opened, name));
}

bool isWithin(const Path& inner, const Path& outer) {
  const std::wstring& in = inner.native();
  std::wstring out = outer.native();
  if (sameText(in, out)) return true;
  if (out.empty() || out.back() != L'\\') out += L'\\';
  return in.size() > out.size() && sameText(in.substr(0, out.size()), out);
}

}  // namespace halvecor

#include <windows.h>

#include <string>

#include "util/RealPlace.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// The "\\?\" form of path, so a path of any length opens; made absolute by the system's own rules,
// so a network path stays one.
std::wstring extended(const Path& path) {
  std::wstring text = Path(path).make_preferred().native();
  if (text.rfind(L"\\\\?\\", 0) == 0) return text;
  if (const DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr); size > 0) {
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
    if (length > 0 && length < size) text = full.substr(0, length);
  }
  if (text.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + text.substr(2);
  return L"\\\\?\\" + text;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<Path> realPlace(const Path& path) {
  // No access asked for: only the name of what the handle reaches. Backup semantics open a folder.
  const WinHandle handle(CreateFileW(extended(path).c_str(), 0,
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
  return Path(name);
}

bool isWithin(const Path& inner, const Path& outer) {
  const std::wstring& in = inner.native();
  std::wstring out = outer.native();
  if (sameText(in, out)) return true;
  if (out.empty() || out.back() != L'\\') out += L'\\';
  return in.size() > out.size() && sameText(in.substr(0, out.size()), out);
}

}  // namespace halvecor

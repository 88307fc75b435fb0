#include <windows.h>

#include <algorithm>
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

// path with the spaces and dots that end any of its names taken off. Wine names an open folder as the
// path rules would rewrite its names ("L3." as "L3"), in some places of the path and not in others;
// Windows names it as it is. Places are compared in this form, so a folder never seems to lie elsewhere
// than itself. Two names that differ only so are taken for one: only a link that does not show as one,
// leading from such a folder to its neighbour, could be misread for that.
std::wstring withoutEndings(const std::wstring& path) {
  std::wstring out;
  out.reserve(path.size());
  for (const wchar_t c : path) {
    if (c == L'\\')
      while (!out.empty() && (out.back() == L' ' || out.back() == L'.') && out.size() > 4) out.pop_back();
    out += c;
  }
  while (out.size() > 4 && (out.back() == L' ' || out.back() == L'.')) out.pop_back();
  return out;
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
  return finalPathOfHandle(handle.get());
}

std::optional<Path> finalPathOfHandle(HANDLE handle) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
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

std::optional<Path> placeOutside(const Path& folder, const FileIdentity& listedIn,
                                 const std::optional<Path>& listedInPlace) {
  const std::wstring opened = longPathW(folder);
  const WinHandle handle(CreateFileW(opened.c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  const auto identity = identityOfHandle(handle.get());
  const auto place = finalPathOfHandle(handle.get());
  if (!identity) return std::nullopt;
  if (!place) {
    const DWORD attributes = GetFileAttributesW(opened.c_str());
    const bool reparse = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    return reparse ? std::optional<Path>(Path()) : std::nullopt;
  }
  const std::wstring& real = place->native();
  const std::size_t cut = real.find_last_of(L'\\');
  const std::size_t root = longPathRootLength(longPathW(*place));
  const std::wstring above = cut == std::wstring::npos ? real : real.substr(0, std::max(cut, root));
  const Path shown(plainPathW(longPathW(*place)));
  if (identityOf(*place) == identity) {
    if (const auto aboveIdentity = identityOf(Path(above)))
      return *aboveIdentity == listedIn ? std::nullopt : std::optional<Path>(shown);
  }
  if (!listedInPlace) return std::nullopt;
  const std::wstring in = withoutEndings(above);
  const std::wstring listed = withoutEndings(listedInPlace->native());
  return sameText(in, listed) ? std::nullopt : std::optional<Path>(shown);
}

bool isWithin(const Path& inner, const Path& outer) {
  const std::wstring in = withoutEndings(inner.native());
  std::wstring out = withoutEndings(outer.native());
  if (sameText(in, out)) return true;
  if (out.empty() || out.back() != L'\\') out += L'\\';
  return in.size() > out.size() && sameText(in.substr(0, out.size()), out);
}

}  // namespace halvecor

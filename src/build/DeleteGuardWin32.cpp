#include <windows.h>

#include <vector>

#include "build/DeleteGuard.h"

namespace halvecor {

Path homeFolder() {
  const DWORD length = GetEnvironmentVariableW(L"USERPROFILE", nullptr, 0);
  if (length == 0) return {};
  std::vector<wchar_t> buffer(length);
  const DWORD got = GetEnvironmentVariableW(L"USERPROFILE", buffer.data(), length);
  return got > 0 && got < length ? Path(std::wstring(buffer.data(), got)) : Path();
}

bool isFileSystemRoot(const Path& folder) {
  // The volume path of a drive's root or of a folder a volume is mounted on is that folder itself.
  std::wstring path = folder.native();
  if (path.empty()) return false;
  if (path.back() != L'\\') path += L'\\';
  std::vector<wchar_t> volume(path.size() + MAX_PATH + 1);
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  return CompareStringOrdinal(path.c_str(), -1, volume.data(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace halvecor

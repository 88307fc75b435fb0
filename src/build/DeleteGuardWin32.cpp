#include <windows.h>

#include <vector>

#include "build/DeleteGuard.h"

namespace halvecor {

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

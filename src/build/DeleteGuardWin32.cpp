#include <windows.h>

#include <vector>

#include "build/DeleteGuard.h"
#include "util/LongPath.h"

namespace halvecor {

bool isFileSystemRoot(const Path& folder) {
  if (folder.empty()) return false;
  // A drive's or a share's root, in any of its forms ("C:\", "\\?\C:\", "\\server\share",
  // "\\?\UNC\server\share\"), a volume or a device.
  const std::wstring full = longPathW(folder);
  if (full.size() <= longPathRootLength(full)) return true;
  // The volume path of a folder a volume is mounted on is that folder itself.
  std::wstring path = plainPathW(full);
  if (path.back() != L'\\') path += L'\\';
  std::vector<wchar_t> volume(path.size() + MAX_PATH + 1);
  if (!GetVolumePathNameW(path.c_str(), volume.data(), static_cast<DWORD>(volume.size()))) return false;
  return CompareStringOrdinal(path.c_str(), -1, volume.data(), -1, TRUE) == CSTR_EQUAL;
}

}  // namespace halvecor

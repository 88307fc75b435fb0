#include <windows.h>

#include <string>
#include <vector>

#include "build/DeleteGuard.h"
#include "build/LongPath.h"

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

void forEachFolderBeneath(const Path& folder, const std::function<bool(const Path&)>& onFolder) {
  std::vector<Path> toList{folder};
  while (!toList.empty()) {
    const Path here = std::move(toList.back());
    toList.pop_back();
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileExW((longPathW(here) + L"\\*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) continue;  // what cannot be listed cannot be deleted either
    std::vector<Path> found;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      // A junction or a folder link is removed as a link and never entered. Other reparse points (a
      // Unix link seen through Wine is one of no kind) are seen for where they really are.
      const DWORD attributes = entry.dwFileAttributes;
      const bool link =
          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
          (entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !link) found.push_back(here / name);
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    for (auto& path : found) {
      if (!onFolder(path)) return;
      toList.push_back(std::move(path));
    }
  }
}

}  // namespace halvecor

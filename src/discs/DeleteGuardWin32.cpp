#include <windows.h>

#include <string>
#include <vector>

#include "discs/DeleteGuard.h"
#include "discs/TargetLock.h"
#include "util/LongPath.h"
#include "util/RealPlace.h"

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

void forEachFolderBeneath(const Path& folder, const Path& source,
                          const std::function<bool(const FolderBeneath&)>& onFolder) {
  // Where each folder really is: the final path of its handle, which also sees through a link the
  // system shows as a plain folder (a Unix link under Wine is a reparse point of no kind; a link a
  // network server keeps, a plain folder).
  const auto root = realPlace(folder);
  const auto sourcePlace = source.empty() ? std::nullopt : realPlace(source);
  std::vector<FolderBeneath> toList(1);
  toList.back().path = folder;
  while (!toList.empty()) {
    FolderBeneath here = std::move(toList.back());
    toList.pop_back();
    const bool beneath = here.path != folder;
    if (here.isSource || here.elsewhere) {
      if (!onFolder(here)) return;
      continue;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileExW((longPathW(here.path) + L"\\*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) continue;  // what cannot be listed cannot be deleted either
    std::vector<FolderBeneath> found;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring lockName = Path(kTargetLockName).native();
      if (CompareStringOrdinal(name.c_str(), -1, lockName.c_str(), -1, TRUE) == CSTR_EQUAL)
        here.holdsRunLock = true;
      // A junction or a folder link is removed as a link and never entered.
      const DWORD attributes = entry.dwFileAttributes;
      const bool link =
          (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
          (entry.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT || entry.dwReserved0 == IO_REPARSE_TAG_SYMLINK);
      if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || link) continue;
      FolderBeneath child;
      child.path = here.path / name;
      if (const auto place = realPlace(child.path)) {
        child.isSource = sourcePlace && isWithin(*place, *sourcePlace) && isWithin(*sourcePlace, *place);
        if (root && !isWithin(*place, *root)) child.elsewhere = *place;
      }
      found.push_back(std::move(child));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    if (beneath && !onFolder(here)) return;
    for (auto& child : found) toList.push_back(std::move(child));
  }
}

}  // namespace halvecor

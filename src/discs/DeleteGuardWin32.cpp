#include <windows.h>

#include <string>
#include <vector>

#include "discs/DeleteGuard.h"
#include "discs/TargetLock.h"
#include "util/LongPath.h"
#include "util/RealPlace.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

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

namespace {

// A folder of the walk as it really is: its identity, and the final path of its handle where the
// system gives one (Wine gives none past 260 characters).
struct Seen {
  FileIdentity identity;
  std::optional<Path> place;
};

std::optional<Seen> look(const Path& folder, std::string& why) {
  const WinHandle handle(CreateFileW(longPathW(folder).c_str(), 0,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const auto identity = handle.valid() ? identityOfHandle(handle.get()) : std::nullopt;
  if (!identity) {
    why = systemReason(GetLastError());
    return std::nullopt;
  }
  return Seen{*identity, finalPathOfHandle(handle.get())};
}

}  // namespace

void forEachFolderBeneath(const Path& folder, const Path& source,
                          const std::function<bool(const FolderBeneath&)>& onFolder) {
  const auto sourceIdentity = source.empty() ? std::nullopt : identityOf(source);
  struct ToList {
    FolderBeneath folder;
    std::optional<Path> place;  // the folder's final path, which its entries' real places are compared with
  };
  std::vector<ToList> toList(1);
  toList.back().folder.path = folder;
  {
    std::string why;
    const auto root = look(folder, why);
    if (!root) return;  // what cannot be opened cannot be deleted either: the delete says so
    toList.back().folder.identity = root->identity;
    toList.back().place = root->place;
  }
  while (!toList.empty()) {
    ToList item = std::move(toList.back());
    toList.pop_back();
    FolderBeneath& here = item.folder;
    const bool beneath = here.path != folder;
    if (here.isSource || here.mountPoint || here.elsewhere || here.unreadable) {
      if (!onFolder(here)) return;
      continue;
    }
    WIN32_FIND_DATAW entry{};
    const HANDLE find = FindFirstFileExW((longPathW(here.path) + L"\\*").c_str(), FindExInfoBasic, &entry,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) continue;  // what cannot be listed cannot be deleted either
    std::vector<ToList> found;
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
      ToList child;
      child.folder.path = here.path / name;
      std::string why;
      if (const auto seen = look(child.folder.path, why)) {
        child.folder.identity = seen->identity;
        child.place = seen->place;
        child.folder.isSource = sourceIdentity && seen->identity == *sourceIdentity;
        // Another volume mounted in a folder, reached without a link the system shows.
        child.folder.mountPoint = seen->identity.volume != here.identity.volume;
        child.folder.elsewhere = placeOutside(child.folder.path, here.identity, item.place);
      } else {
        child.folder.unreadable = why;
      }
      found.push_back(std::move(child));
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    if (beneath && !onFolder(here)) return;
    for (auto& child : found) toList.push_back(std::move(child));
  }
}

}  // namespace halvecor

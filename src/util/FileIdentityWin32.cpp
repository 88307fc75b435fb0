#include <windows.h>

#include <cstring>
#include <string>

#include "util/FileIdentity.h"
#include "util/LongPath.h"
#include "util/RealPlace.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"

// Windows opens no folder relative to another by "..": the folders above one are opened by the final
// path of its handle, which the system gives with every link and junction on the way seen through.
namespace halvecor {

namespace {

// The folder or file at path, links followed; no access asked for, only what it is and where.
HANDLE openToLookAt(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path above path (both in the long form), or empty at the root of a drive or share.
std::wstring pathAbove(const std::wstring& path) {
  const std::size_t root = longPathRootLength(path);
  if (path.size() <= root) return {};
  const std::size_t cut = path.find_last_of(L'\\');
  if (cut == std::wstring::npos || cut < root) return path.substr(0, root);
  return cut + 1 == root ? path.substr(0, root) : path.substr(0, cut);
}

bool isRootPath(const std::wstring& path) {
  return path.size() <= longPathRootLength(path);
}

// One folder of a walk up: its identity and the final path of its handle, where the system gives one
// (Wine gives none past 260 characters).
struct Seen {
  FileIdentity identity;
  std::optional<std::wstring> finalPath;
};

std::optional<Seen> look(const std::wstring& path, DWORD& error) {
  const WinHandle handle(openToLookAt(path));
  if (!handle.valid()) {
    error = GetLastError();
    return std::nullopt;
  }
  const auto identity = identityOfHandle(handle.get());
  if (!identity) {
    error = GetLastError();
    return std::nullopt;
  }
  const auto place = finalPathOfHandle(handle.get());
  return Seen{*identity, place ? std::optional(longPathW(*place)) : std::nullopt};
}

// Walks up from path into list, each folder opened as it comes (links followed). byFinalPath: each
// step up goes from the final path of the folder's handle, so every link on the way is seen through
// as the system sees it; else from the path as given, which shows what holds a link itself.
void walkUp(std::wstring path, std::vector<FolderIdentity>& list, FoldersAbove& out, bool byFinalPath) {
  const std::size_t from = list.size();
  while (!path.empty()) {
    DWORD error = 0;
    const auto seen = look(path, error);
    if (!seen) {
      if (!out.unknown) {
        out.unknown = Path(plainPathW(path));
        out.reason = systemReason(error);
      }
      return;
    }
    // Wine names a folder "L3." in a final path as "L3", which may be another folder: a final path is
    // followed only where it leads back to the folder itself, else the path the folder was opened by.
    const bool trusted = byFinalPath && seen->finalPath &&
                         (*seen->finalPath == path || identityOf(Path(*seen->finalPath)) == seen->identity);
    const std::wstring& here = trusted ? *seen->finalPath : path;
    list.push_back({Path(plainPathW(here)), seen->identity, isRootPath(here)});
    path = pathAbove(here);
  }
  // A volume mounted in a folder of another: its root is where the volume changes.
  for (std::size_t i = from; i + 1 < list.size(); ++i)
    if (list[i].identity.volume != list[i + 1].identity.volume) list[i].volumeRoot = true;
}

}  // namespace

std::optional<FileIdentity> identityOfHandle(HANDLE handle) {
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    FileIdentity out;
    out.volume = id.VolumeSerialNumber;
    static_assert(sizeof id.FileId.Identifier == 16);
    std::memcpy(&out.idLow, id.FileId.Identifier, 8);
    std::memcpy(&out.idHigh, id.FileId.Identifier + 8, 8);
    return out;
  }
  // Before Windows 8, and on file systems that do not answer the question above: 64-bit ids.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  FileIdentity out;
  out.volume = info.dwVolumeSerialNumber;
  out.idLow = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return out;
}

std::optional<FileIdentity> identityOf(const Path& path, std::string* why) {
  const WinHandle handle(openToLookAt(longPathW(path)));
  const auto identity = handle.valid() ? identityOfHandle(handle.get()) : std::nullopt;
  if (!identity && why) *why = systemReason(GetLastError());
  return identity;
}

FoldersAbove foldersAbove(const Path& folder) {
  FoldersAbove out;
  const std::wstring given = longPathW(folder);
  walkUp(given, out.chain, out, true);
  // The folders above the path as given, each followed where it leads: one more view of what holds the
  // folder where a link of the path is one the final path does not show.
  if (!out.unknown && !out.chain.empty() && !isRootPath(given))
    walkUp(pathAbove(given), out.others, out, false);
  return out;
}

}  // namespace halvecor

#include <windows.h>

#include <optional>
#include <string>

#include "settings/DiskSpace.h"
#include "util/LongPath.h"

namespace halvecor {

namespace {

bool isLetter(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool startsWith(const std::wstring& text, std::wstring_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The root of a network share, "\\server\share\", from the part of a path after its two leading
// separators ("server\share\..."); empty when it names no share.
std::wstring shareRoot(const std::wstring& afterSeparators) {
  const std::size_t server = afterSeparators.find(L'\\');
  if (server == 0 || server == std::wstring::npos || server + 1 >= afterSeparators.size()) return {};
  std::size_t share = afterSeparators.find(L'\\', server + 1);
  if (share == std::wstring::npos) share = afterSeparators.size();
  if (share == server + 1) return {};
  return L"\\\\" + afterSeparators.substr(0, share) + L"\\";
}

// The target itself in the long form, or the nearest folder above it that exists, ending in "\":
// a volume mounted in a folder, or reached through a junction, answers for itself there, where its
// drive's root would answer for another. Empty when no folder above the drive's or share's root
// exists; nullopt when one on the way may not be looked at, which leaves the volume unknown.
std::optional<std::wstring> nearestFolder(const Path& target) {
  std::wstring folder = longPathW(target);
  const std::size_t root = longPathRootLength(folder);
  while (folder.size() > root) {
    while (folder.size() > root && folder.back() == L'\\') folder.pop_back();
    if (folder.size() <= root) break;
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return folder + L'\\';
    if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_ACCESS_DENIED) return std::nullopt;
    const std::size_t cut = folder.find_last_of(L'\\');
    folder.erase(cut == std::wstring::npos || cut < root ? root : cut);
  }
  return std::wstring();
}

}  // namespace

DiskFigures diskFiguresOf(const Path& target, const VolumeQuery& volume) {
  std::wstring text = target.native();
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  // A drive is named by the path's first letter alone; a lower-case letter names the same drive as
  // its capital.
  const bool namesDrive = !text.empty() && isLetter(text.front());
  std::wstring root;
  if (namesDrive) {
    root = {text.front(), L':', L'\\'};
  } else if (startsWith(text, L"\\\\?\\UNC\\")) {
    root = shareRoot(text.substr(8));
  } else if (startsWith(text, L"\\\\?\\") && text.size() >= 6 && isLetter(text[4]) && text[5] == L':') {
    root = {text[4], L':', L'\\'};
  } else if (startsWith(text, L"\\\\") && !startsWith(text, L"\\\\.\\") && !startsWith(text, L"\\\\?\\")) {
    root = shareRoot(text.substr(2));
  }
  DiskFigures unknown{-1, -1};
  unknown.NamesDrive = namesDrive;
  if (root.empty()) return unknown;
  const auto folder = nearestFolder(target);
  if (!folder) return unknown;
  auto figures = volume(Path(folder->empty() ? root : *folder));
  if (!figures) return unknown;
  figures->NamesDrive = namesDrive;
  return *figures;
}

DiskFigures queryDiskFigures(const Path& target) {
  return diskFiguresOf(target, [](const Path& folder) -> std::optional<DiskFigures> {
    ULARGE_INTEGER freeToCaller{}, total{};
    if (!GetDiskFreeSpaceExW(folder.c_str(), &freeToCaller, &total, nullptr)) return std::nullopt;
    // The cluster of the same volume: asked of the folder itself where the system takes any folder,
    // else of the root of the volume that holds it.
    wchar_t volumeRoot[MAX_PATH + 1] = {};
    const bool rootKnown = GetVolumePathNameW(folder.c_str(), volumeRoot, MAX_PATH);
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    bool clusterKnown =
        GetDiskFreeSpaceW(folder.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters);
    if (!clusterKnown && rootKnown)
      clusterKnown = GetDiskFreeSpaceW(volumeRoot, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters);
    const ByteCount cluster =
        clusterKnown ? static_cast<ByteCount>(sectorsPerCluster) * static_cast<ByteCount>(bytesPerSector) : 0;
    DiskFigures figures{static_cast<ByteCount>(total.QuadPart), static_cast<ByteCount>(freeToCaller.QuadPart),
                        cluster};
    DWORD nameMax = 0;
    if (rootKnown && GetVolumeInformationW(volumeRoot, nullptr, 0, nullptr, &nameMax, nullptr, nullptr, 0))
      figures.NameMax = nameMax;
    // The long form's limit, its "\\?\UNC\" and its end included.
    figures.PathMax = 32767 - 8;
    return figures;
  });
}

}  // namespace halvecor

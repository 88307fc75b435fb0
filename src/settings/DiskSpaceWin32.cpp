#include <windows.h>

#include <string>

#include "settings/DiskSpace.h"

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
  auto figures = volume(Path(root));
  if (!figures) return unknown;
  figures->NamesDrive = namesDrive;
  return *figures;
}

DiskFigures queryDiskFigures(const Path& target) {
  return diskFiguresOf(target, [](const Path& root) -> std::optional<DiskFigures> {
    ULARGE_INTEGER freeToCaller{}, total{};
    if (!GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, nullptr)) return std::nullopt;
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    const ByteCount cluster =
        GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)
            ? static_cast<ByteCount>(sectorsPerCluster) * static_cast<ByteCount>(bytesPerSector)
            : 0;
    return DiskFigures{static_cast<ByteCount>(total.QuadPart), static_cast<ByteCount>(freeToCaller.QuadPart),
                       cluster};
  });
}

}  // namespace halvecor

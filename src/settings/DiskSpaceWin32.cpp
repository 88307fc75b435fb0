#include <windows.h>

#include <string>

#include "settings/DiskSpace.h"

namespace halvecor {

DiskFigures queryDiskFigures(const Path& target) {
  DiskFigures unknown{-1, -1};
  const std::wstring& text = target.native();
  // The drive is the first character's code minus 64 ("A" is drive 1); a lower-case letter names
  // the same drive as its capital. Anything else (a network path, an empty or relative path) has none.
  if (text.empty()) return unknown;
  const wchar_t letter = text.front();
  const bool isLetter = (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
  if (!isLetter) return unknown;
  const wchar_t root[] = {letter, L':', L'\\', L'\0'};
  ULARGE_INTEGER freeToCaller{}, total{};
  if (!GetDiskFreeSpaceExW(root, &freeToCaller, &total, nullptr)) return unknown;
  DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
  const ByteCount cluster =
      GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters)
          ? static_cast<ByteCount>(sectorsPerCluster) * static_cast<ByteCount>(bytesPerSector)
          : 0;
  return {static_cast<ByteCount>(total.QuadPart), static_cast<ByteCount>(freeToCaller.QuadPart), cluster};
}

}  // namespace halvecor

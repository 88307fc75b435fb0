/*
 * Describes one entry through a handle to the entry itself: a link or junction is opened as the
 * reparse point, not followed, and counts as neither file nor folder.
 */
#include <windows.h>

#include "util/FileSpace.h"
#include "util/LongPath.h"

namespace halvecor {

std::optional<FileSpace> fileSpace(const Path& path) {
  // Backup semantics lets a folder be opened, and only attributes are asked for.
  const HANDLE file = CreateFileW(
      longPathW(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(file, &info) != 0;
  // The handle is closed before the result is checked, so a failed read leaves nothing open.
  CloseHandle(file);
  if (!read) return std::nullopt;
  const bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  FileSpace space;
  space.isFile = !link && !folder;
  space.isFolder = !link && folder;
  space.size = static_cast<ByteCount>((static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  // The space taken is not read here, so it is taken to equal the size.
  space.allocated = space.size;
  space.links = static_cast<std::int64_t>(info.nNumberOfLinks);
  space.volume = info.dwVolumeSerialNumber;
  space.id = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return space;
}

}  // namespace halvecor

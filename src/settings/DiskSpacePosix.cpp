#include <sys/statvfs.h>

#include <system_error>

#include "settings/DiskSpace.h"

namespace halvecor {

DiskFigures queryDiskFigures(const Path& target) {
  DiskFigures unknown{-1, -1};
  if (target.empty() || !target.is_absolute()) return unknown;
  // A target that does not exist yet lives on the file system of its nearest existing folder.
  Path existing = target.lexically_normal();
  std::error_code ec;
  while (!std::filesystem::exists(existing, ec)) {
    if (!existing.has_relative_path()) return unknown;
    existing = existing.parent_path();
  }
  struct statvfs fs {};
  if (::statvfs(existing.c_str(), &fs) != 0) return unknown;
  const auto unit = static_cast<ByteCount>(fs.f_frsize);
  return {static_cast<ByteCount>(fs.f_blocks) * unit, static_cast<ByteCount>(fs.f_bavail) * unit, unit};
}

}  // namespace halvecor

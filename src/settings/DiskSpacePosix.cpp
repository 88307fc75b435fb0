#include <sys/statvfs.h>

#include <system_error>

#include "settings/DiskSpace.h"

namespace halvecor {

DiskFigures diskFiguresOf(const Path& target, const VolumeQuery& volume) {
  const DiskFigures unknown{-1, -1};
  if (target.empty() || !target.is_absolute()) return unknown;
  // A target that does not exist yet lives on the file system of its nearest existing folder. One that
  // may not be looked at may be a file system mounted there: the one above it is not asked instead.
  Path existing = target.lexically_normal();
  std::error_code ec;
  while (!std::filesystem::exists(existing, ec)) {
    if (ec || !existing.has_relative_path()) return unknown;
    existing = existing.parent_path();
  }
  return volume(existing).value_or(unknown);
}

DiskFigures queryDiskFigures(const Path& target) {
  return diskFiguresOf(target, [](const Path& folder) -> std::optional<DiskFigures> {
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
    const auto unit = static_cast<ByteCount>(fs.f_frsize);
    return DiskFigures{static_cast<ByteCount>(fs.f_blocks) * unit, static_cast<ByteCount>(fs.f_bavail) * unit,
                       unit};
  });
}

}  // namespace halvecor

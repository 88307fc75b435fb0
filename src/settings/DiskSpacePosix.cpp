#include <sys/statvfs.h>

#include <climits>
#include <system_error>

#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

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
    DiskFigures figures{static_cast<ByteCount>(fs.f_blocks) * unit, static_cast<ByteCount>(fs.f_bavail) * unit,
                        unit};
    // A file system without a count of files (FAT, btrfs, a tmpfs without a limit) says 0 of them.
    if (fs.f_files > 0) figures.FreeFiles = static_cast<std::int64_t>(fs.f_favail);
    figures.NameMax = static_cast<std::int64_t>(fs.f_namemax);
    figures.PathMax = PATH_MAX - 1;  // the system's calls take no longer path, its end included
#if defined(__linux__)
    struct statfs kind {};
    figures.FoldersInBlocks = ::statfs(folder.c_str(), &kind) == 0 && kind.f_type == EXT4_SUPER_MAGIC;
#endif
    return figures;
  });
}

}  // namespace halvecor

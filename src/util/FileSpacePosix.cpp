/*
 * Describes one entry from lstat, so a symbolic link is reported as itself, neither file nor
 * folder.
 */
#include <sys/stat.h>

#include "util/FileSpace.h"

namespace halvecor {

std::optional<FileSpace> fileSpace(const Path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  FileSpace space;
  space.isFile = S_ISREG(st.st_mode);
  space.isFolder = S_ISDIR(st.st_mode);
  space.size = static_cast<ByteCount>(st.st_size);
  space.allocated = static_cast<ByteCount>(st.st_blocks) * 512;  // 512-byte units on every file system
  space.links = static_cast<std::int64_t>(st.st_nlink);
  // Equal volume and id for two paths mean two names of one file.
  space.volume = static_cast<std::uint64_t>(st.st_dev);
  space.id = static_cast<std::uint64_t>(st.st_ino);
  return space;
}

}  // namespace halvecor

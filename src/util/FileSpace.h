#pragma once

#include <cstdint>
#include <optional>

#include "util/Types.h"

namespace halvecor {

// What one entry takes on its file system, the entry itself and not what a link names.
struct FileSpace {
  bool isFile = false;    // a regular file
  bool isFolder = false;  // a real folder, not a link to one
  ByteCount size = 0;
  ByteCount allocated = 0;  // bytes it takes on the file system; size where the system does not tell
  std::int64_t links = 1;   // names the file has (hard links); deleting one frees nothing while others stay
  // Which file of its file system this is: equal for two names of one file.
  std::uint64_t volume = 0;
  std::uint64_t id = 0;
};

// nullopt when path names nothing or cannot be read.
std::optional<FileSpace> fileSpace(const Path& path);

}  // namespace halvecor

/*
 * Makes a path absolute from the current folder with "." and ".." resolved by text; the
 * Windows-only forms pass paths through unchanged.
 */
#include <system_error>

#include "util/FullPath.h"

namespace halvecor {

Path fullPath(const Path& given) {
  if (given.empty()) return given;
  std::error_code ec;
  const Path absolute = std::filesystem::absolute(given, ec);
  return ec ? given : absolute.lexically_normal();
}

Path plainForm(const Path& path) {
  return path;
}

bool isDevicePath(const Path&) {
  return false;
}

}  // namespace halvecor

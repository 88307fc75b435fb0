/*
 * Folder helpers on the error_code overloads of std::filesystem, so failures come back as values.
 */
#include "util/Folders.h"

namespace halvecor {

std::error_code createFolders(const Path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // What stands at folder afterwards decides, so an error from a folder made elsewhere meanwhile
  // does not count.
  if (DirectoryExists(folder)) return {};
  // No error yet no folder there means something else stands at the path.
  return ec ? ec : std::make_error_code(std::errc::not_a_directory);
}

bool DirectoryExists(const Path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool canBeFolder(const Path& folder) {
  std::error_code ec;
  for (Path at = folder; !at.empty(); at = at.parent_path()) {
    const auto status = std::filesystem::status(at, ec);
    // The nearest existing level decides: a folder means the rest can be made, anything else means
    // nothing can.
    if (std::filesystem::exists(status)) return std::filesystem::is_directory(status);
    // At the root the parent is the path itself, so the walk stops there.
    if (at == at.parent_path()) break;
  }
  return true;
}

std::error_code removeEntry(const Path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return ec;
}

}  // namespace halvecor

#include "util/Folders.h"

#include <system_error>

namespace halvecor {

bool ForceDirectories(const Path& folder) {
  if (folder.empty()) throw std::runtime_error("Unable to create directory");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return DirectoryExists(folder);
}

bool DirectoryExists(const Path& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

}  // namespace halvecor

/*
 * Cuts a version text to its first three dot-separated parts, or trims it when it has fewer dots,
 * and applies that cut to a file's FileVersion string.
 */
#include "util/VersionInfo.h"

namespace halvecor {

std::string cutFileVersion(std::string_view version) {
  int dots = 0;
  for (std::size_t i = 0; i < version.size(); ++i) {
    if (version[i] == '.' && ++dots == 3) return std::string(version.substr(0, i));
  }
  // Blanks and control characters, as the platform's trim knows them.
  auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!version.empty() && isTrimmed(version.front())) version.remove_prefix(1);
  while (!version.empty() && isTrimmed(version.back())) version.remove_suffix(1);
  return std::string(version);
}

std::string GetFileVersion(const Path& fileName) {
  return cutFileVersion(GetVersionString(fileName, "FileVersion"));
}

}  // namespace halvecor

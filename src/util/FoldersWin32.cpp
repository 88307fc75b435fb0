/*
 * Creates, tests and removes folders through the long form of each path, with GetFileAttributesW
 * as the one test of what stands at a path. createFolders and canBeFolder both split that path
 * into the folders below its root with folderChain: creation walks the chain down making what is
 * missing, canBeFolder walks it up until something exists. Both refuse an empty path or one naming
 * a device. removeEntry treats a missing entry as done.
 */
#include <windows.h>

#include <vector>

#include "util/Folders.h"
#include "util/FullPath.h"
#include "util/LongPath.h"

namespace halvecor {

namespace {

constexpr DWORD kNothing = INVALID_FILE_ATTRIBUTES;

DWORD attributesOf(const std::wstring& longPath) {
  return GetFileAttributesW(longPath.c_str());
}

bool isFolder(DWORD attributes) {
  return attributes != kNothing && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool isAbsence(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::error_code lastError() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

// The folders from the root down to longPath itself, each in the long form.
std::vector<std::wstring> folderChain(const std::wstring& longPath) {
  std::vector<std::wstring> chain;
  for (std::size_t at = longPathRootLength(longPath); at < longPath.size();) {
    std::size_t end = longPath.find(L'\\', at);
    if (end == std::wstring::npos) end = longPath.size();
    chain.push_back(longPath.substr(0, end));
    at = end + 1;
  }
  return chain;
}

}  // namespace

std::error_code createFolders(const Path& folder) {
  // Refused before any call, as ERROR_INVALID_NAME.
  if (folder.empty() || isDevicePath(folder)) return {ERROR_INVALID_NAME, std::system_category()};
  const std::wstring full = longPathW(folder);
  if (isFolder(attributesOf(full))) return {};
  for (const std::wstring& level : folderChain(full)) {
    const DWORD attributes = attributesOf(level);
    // Levels that already exist as folders are passed over.
    if (isFolder(attributes)) continue;
    // A file at any level means no folder can be made below it.
    if (attributes != kNothing) return std::make_error_code(std::errc::not_a_directory);
    // A failed create still counts when a folder stands there afterwards, as when one was made
    // meanwhile.
    if (!CreateDirectoryW(level.c_str(), nullptr) && !isFolder(attributesOf(level))) return lastError();
  }
  // The whole path is checked once more, so the result rests on what exists rather than on each
  // call.
  return isFolder(attributesOf(full)) ? std::error_code{} : std::make_error_code(std::errc::not_a_directory);
}

bool DirectoryExists(const Path& path) {
  return !path.empty() && isFolder(attributesOf(longPathW(path)));
}

bool canBeFolder(const Path& folder) {
  if (folder.empty() || isDevicePath(folder)) return false;
  const std::vector<std::wstring> chain = folderChain(longPathW(folder));
  // Checked from folder itself upward; the first level that exists decides, and if none does the
  // whole chain can be made.
  for (auto level = chain.rbegin(); level != chain.rend(); ++level) {
    const DWORD attributes = attributesOf(*level);
    if (attributes != kNothing) return isFolder(attributes);
  }
  return true;
}

std::error_code removeEntry(const Path& path) {
  const std::wstring full = longPathW(path);
  const DWORD attributes = attributesOf(full);
  // A path that names nothing is nothing to do; any other failure to read its attributes is
  // returned.
  if (attributes == kNothing) return isAbsence(GetLastError()) ? std::error_code{} : lastError();
  // A folder link or junction is removed as the folder entry it is; what it names stays.
  const BOOL removed =
      (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(full.c_str()) : DeleteFileW(full.c_str());
  // An entry gone by the time it is removed also counts as done.
  if (removed || isAbsence(GetLastError())) return {};
  return lastError();
}

}  // namespace halvecor

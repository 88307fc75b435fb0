#include <windows.h>

#include "discs/FileSystemCalls.h"
#include "util/LongPath.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

// The answers of a file system that has no flush of its own for a folder.
bool noFolderFlush(DWORD error) {
  return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_PARAMETER;
}

}  // namespace

bool isOutOfSpace(SystemError error) {
  return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == kDiskQuotaExceeded;
}

bool isAlreadyThere(SystemError error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool isLink(const Path& path) {
  const DWORD attributes = GetFileAttributesW(longPathW(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

SystemError FileSystemCalls::makeFolder(const At& folder, Folder& outcome) {
  outcome = Folder::Made;
  const std::wstring folderW = longPathW(folder.path);
  if (CreateDirectoryW(folderW.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  if (error != ERROR_ALREADY_EXISTS) return error;
  const DWORD attributes = GetFileAttributesW(folderW.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError();
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    outcome = Folder::Link;
    return 0;
  }
  outcome = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Folder::Existed : Folder::NotAFolder;
  return 0;
}

SystemError FileSystemCalls::writeNewFile(const At& file, std::string_view bytes, bool flush) {
  const std::wstring fileW = longPathW(file.path);
  // CREATE_NEW fails on anything at the name, a link included; nothing is followed.
  WinHandle h(CreateFileW(fileW.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!h.valid()) return GetLastError();
  DWORD error = 0;
  while (!bytes.empty() && error == 0) {
    DWORD n = 0;
    if (!WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr))
      error = GetLastError();
    else if (n == 0)
      error = ERROR_DISK_FULL;
    else
      bytes.remove_prefix(n);
  }
  if (error == 0 && flush && !FlushFileBuffers(h.get())) error = GetLastError();
  if (const DWORD closeError = h.close(); error == 0) error = closeError;
  if (error != 0) DeleteFileW(fileW.c_str());
  return error;
}

SystemError FileSystemCalls::createFile(const At& file, NativeFile& created) {
  // CREATE_NEW fails on anything at the name, a link included; nothing is followed.
  const HANDLE h =
      CreateFileW(longPathW(file.path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  created = reinterpret_cast<NativeFile>(h);
  return 0;
}

SystemError FileSystemCalls::flushFile(NativeFile file, const Path&) {
  return FlushFileBuffers(reinterpret_cast<HANDLE>(file)) ? 0 : GetLastError();
}

SystemError FileSystemCalls::rename(const At& from, const At& to) {
  return MoveFileExW(longPathW(from.path).c_str(), longPathW(to.path).c_str(), MOVEFILE_REPLACE_EXISTING)
             ? 0
             : GetLastError();
}

SystemError FileSystemCalls::renameFolder(const At& from, const At& to) {
  // Without MOVEFILE_REPLACE_EXISTING nothing at to is replaced.
  return MoveFileExW(longPathW(from.path).c_str(), longPathW(to.path).c_str(), 0) ? 0 : GetLastError();
}

SystemError FileSystemCalls::removeFile(const At& file) {
  return DeleteFileW(longPathW(file.path).c_str()) ? 0 : GetLastError();
}

SystemError FileSystemCalls::flushFolder(const Path& folder, NativeFolder) {
  // A folder is opened as such with backup semantics; its flush needs write access.
  WinHandle h(CreateFileW(longPathW(folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h.valid()) return GetLastError();
  if (FlushFileBuffers(h.get())) return 0;
  const DWORD error = GetLastError();
  return noFolderFlush(error) ? 0 : error;
}

std::unique_ptr<FileSystemSync> FileSystemCalls::holdFileSystem(const Path&) {
  // Flushing a whole volume takes an administrator: each file is flushed instead.
  return nullptr;
}

}  // namespace halvecor

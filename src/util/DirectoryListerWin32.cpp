#include <windows.h>

#include <string>

#include "util/DirectoryLister.h"
#include "util/LongPath.h"

namespace halvecor {

namespace {

// Errors that say a path names nothing (or nothing that can hold entries), as opposed to something
// that is there but may not be looked at. A root folder without entries also gives "file not found".
bool isAbsence(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY ||
         error == ERROR_INVALID_NAME || error == ERROR_NO_MORE_FILES;
}

bool isSelfOrParent(const wchar_t* name) {
  return (name[0] == L'.' && name[1] == L'\0') || (name[0] == L'.' && name[1] == L'.' && name[2] == L'\0');
}

}  // namespace

struct DirectoryLister::Impl {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data{};
  bool pending = false;  // data holds an entry not yet returned
  DWORD error = 0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl() { close(); }

  void close() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
    find = INVALID_HANDLE_VALUE;
    pending = false;
  }
};

DirectoryLister::DirectoryLister(const Path& folder) : impl_(std::make_unique<Impl>()) {
  if (folder.empty()) return;
  // Always the long form: a folder "L3." or "CON" of the archive is listed under its own name.
  std::wstring pattern = longPathW(folder);
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  impl_->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &impl_->data, FindExSearchNameMatch,
                                 nullptr, FIND_FIRST_EX_LARGE_FETCH);
  impl_->pending = impl_->find != INVALID_HANDLE_VALUE;
  if (!impl_->pending && !isAbsence(GetLastError())) impl_->error = GetLastError();
}

DirectoryLister::~DirectoryLister() = default;

std::optional<DirEntry> DirectoryLister::next() {
  Impl& in = *impl_;
  while (in.find != INVALID_HANDLE_VALUE) {
    if (!in.pending && !FindNextFileW(in.find, &in.data)) {
      if (GetLastError() != ERROR_NO_MORE_FILES) in.error = GetLastError();
      in.close();
      break;
    }
    in.pending = false;
    const WIN32_FIND_DATAW& d = in.data;
    if (isSelfOrParent(d.cFileName)) continue;
    DirEntry entry;
    entry.name = Path(std::wstring(d.cFileName));
    entry.isDirectory = (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entry.hidden = (d.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.system = (d.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0;
    if (!entry.isDirectory) {
      entry.size = static_cast<ByteCount>((static_cast<ULONGLONG>(d.nFileSizeHigh) << 32) |
                                          static_cast<ULONGLONG>(d.nFileSizeLow));
      entry.allocated = entry.size;
    }
    return entry;
  }
  return std::nullopt;
}

unsigned long DirectoryLister::error() const {
  return impl_->error;
}

bool isVisibleFolder(const Path& path, unsigned long* error) {
  if (error) *error = 0;
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(longPathW(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (error && !isAbsence(GetLastError())) *error = GetLastError();
    return false;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) == 0;
}

}  // namespace halvecor

#include <windows.h>

#include "discs/DiscFiles.h"
#include "util/LongPath.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"
#include "util/WinText.h"

namespace halvecor {

namespace {

// FILE_CASE_SENSITIVE_INFO's flag of a folder whose names are told apart by letter case.
constexpr ULONG kCaseSensitiveFolder = 0x1;

class FindHandle {
 public:
  explicit FindHandle(HANDLE h) : h_(h) {}
  ~FindHandle() {
    if (valid()) FindClose(h_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

bool isSelfOrParent(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

DiscEntry entryOf(const WIN32_FIND_DATAW& d) {
  DiscEntry entry;
  entry.name = Path(std::wstring(d.cFileName));
  // dwReserved0 holds the reparse tag of a reparse point. Links and junctions stand for another
  // name; other reparse points (deduplicated or cloud files) hold the file's own data.
  if ((d.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(d.dwReserved0)) {
    entry.kind = DiscEntry::Kind::Link;
  } else if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    entry.kind = DiscEntry::Kind::Folder;
  } else {
    entry.kind = DiscEntry::Kind::File;
    entry.size = static_cast<ByteCount>((static_cast<ULONGLONG>(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
  }
  return entry;
}

}  // namespace

DiscListing DiscFiles::list(const Path& folder) const {
  DiscListing listing;
  std::wstring pattern = longPathW(folder);
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW data{};
  const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                         nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (!find.valid()) {
    // A drive's root has no "." entry: an empty one finds nothing.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) listing.failure = systemReason(GetLastError());
    return listing;
  }
  do {
    if (!isSelfOrParent(data.cFileName)) listing.entries.push_back(entryOf(data));
  } while (FindNextFileW(find.get(), &data));
  if (GetLastError() != ERROR_NO_MORE_FILES) listing.failure = systemReason(GetLastError());
  return listing;
}

// Windows compares names without regard to letter case, unless the folder is one marked to tell
// them apart (a folder shared with Linux programs). Where the system cannot tell, its default holds.
NameRules DiscFiles::nameRules(const Path& folder) const {
  NameRules rules;
  rules.backslashSeparates = true;
  rules.foldsCase = true;
  const WinHandle handle(CreateFileW(longPathW(folder).c_str(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILE_CASE_SENSITIVE_INFO info{};
  if (handle.valid() && GetFileInformationByHandleEx(handle.get(), FileCaseSensitiveInfo, &info, sizeof info))
    rules.foldsCase = (info.Flags & kCaseSensitiveFolder) == 0;
  return rules;
}

bool DiscFiles::isAbsent(const Path& path) const {
  if (GetFileAttributesW(longPathW(path).c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The invariant upper-case mapping, as file systems that fold case compare names.
std::string upperCaseName(std::string_view name) {
  std::wstring wide = win::toWide(name);
  if (wide.empty()) return std::string(name);
  std::wstring upper(wide.size(), L'\0');
  const int n =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.c_str(), static_cast<int>(wide.size()),
                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (n <= 0) return std::string(name);
  upper.resize(static_cast<std::size_t>(n));
  return win::toUtf8(upper);
}

}  // namespace halvecor

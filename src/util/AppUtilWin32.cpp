#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <string>
#include <system_error>
#include <vector>

#include "util/AppUtil.h"

namespace halvecor {

namespace {

// The shell's operation takes paths in a buffer of MAX_PATH characters; longer ones are removed here.
bool removeLongTree(const std::wstring& folder) {
  bool ok = true;
  WIN32_FIND_DATAW found{};
  const HANDLE find =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = folder + L"\\" + name;
      const DWORD attributes = found.dwFileAttributes;
      if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or a folder link is removed itself; what it points to is not this tree.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          if (!RemoveDirectoryW(child.c_str())) ok = false;
        } else if (!removeLongTree(child)) {
          ok = false;
        }
      } else if (!DeleteFileW(child.c_str())) {
        ok = false;
      }
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  return RemoveDirectoryW(folder.c_str()) && ok;
}

// The long form of an absolute path: \\?\C:\... or \\?\UNC\server\share\...
std::wstring extendedPath(const std::wstring& absolute) {
  if (absolute.rfind(L"\\\\?\\", 0) == 0) return absolute;
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

}  // namespace

bool TAppUtil::DeleteFolder(const Path& path, bool confirm) {
  std::error_code ec;
  std::wstring text = std::filesystem::absolute(path, ec).make_preferred().wstring();
  if (ec) text = Path(path).make_preferred().wstring();
  if (!text.empty() && text.back() == L'\\') text.pop_back();
  if (text.empty()) return true;
  // A drive or share root is never removed ("C:" alone would name the drive's current folder).
  if (Path(text).relative_path().empty()) return false;

  if (text.size() >= MAX_PATH) {
    const std::wstring longPath = extendedPath(text);
    if (GetFileAttributesW(longPath.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
    return removeLongTree(longPath);
  }
  if (GetFileAttributesW(text.c_str()) == INVALID_FILE_ATTRIBUTES) return true;

  // A list of one path: the path, its zero, and the zero that ends the list.
  std::vector<wchar_t> from(text.begin(), text.end());
  from.push_back(L'\0');
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.hwnd = nullptr;
  op.wFunc = FO_DELETE;
  op.pFrom = from.data();
  op.pTo = nullptr;
  op.fFlags = confirm ? 0 : FOF_NOCONFIRMATION;
  SHFileOperationW(&op);
  return !op.fAnyOperationsAborted;
}

}  // namespace halvecor

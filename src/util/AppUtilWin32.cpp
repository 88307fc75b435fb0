#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "util/AppUtil.h"

namespace halvecor {

namespace {

// The shell builds every path of its operation in a buffer of MAX_PATH characters, with room for a
// "\*" pattern after a folder's path. A longer path must never reach it: Wine's shell, failing to
// build one, goes on with an empty path, which names the current folder, and deletes that instead.
constexpr std::size_t kShellPathRoom = MAX_PATH - 3;

// The long form of an absolute path: \\?\C:\... or \\?\UNC\server\share\...
std::wstring extendedPath(const std::wstring& absolute) {
  if (absolute.rfind(L"\\\\?\\", 0) == 0) return absolute;
  if (absolute.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + absolute.substr(2);
  return L"\\\\?\\" + absolute;
}

// Calls onEntry(path, attributes) for each entry of folder (a path in any form), "." and ".." left out.
void forEachEntry(const std::wstring& folder,
                  const std::function<void(const std::wstring&, DWORD)>& onEntry) {
  WIN32_FIND_DATAW found{};
  const HANDLE find =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") onEntry(folder + L"\\" + name, found.dwFileAttributes);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

bool isFolder(DWORD attributes) {
  // A junction or a folder link is removed itself; what it points to is not this tree.
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool removeTree(const std::wstring& folder);

// Removes one entry (a path in the long form), a folder with everything in it; read-only, hidden and
// system attributes do not stop it.
bool removeEntry(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (isFolder(attributes)) return removeTree(path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return RemoveDirectoryW(path.c_str()) != FALSE;
  return DeleteFileW(path.c_str()) != FALSE;
}

// Removes folder (a path in the long form) and everything in it, going on past what cannot be
// removed; true when all of it is gone.
bool removeTree(const std::wstring& folder) {
  bool ok = true;
  forEachEntry(folder, [&](const std::wstring& child, DWORD attributes) {
    ok = removeEntry(child, attributes) && ok;
  });
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  return RemoveDirectoryW(folder.c_str()) && ok;
}

// Removes every entry below folder (a plain path that fits the shell) whose own path does not fit it,
// so the shell meets only paths it can hold; true when all of those are gone.
bool removeEntriesPastTheShell(const std::wstring& folder) {
  bool ok = true;
  forEachEntry(extendedPath(folder), [&](const std::wstring& longChild, DWORD attributes) {
    const std::wstring child = folder + longChild.substr(longChild.find_last_of(L'\\'));
    if (child.size() > kShellPathRoom)
      ok = removeEntry(longChild, attributes) && ok;
    else if (isFolder(attributes))
      ok = removeEntriesPastTheShell(child) && ok;
  });
  return ok;
}

// Whether nothing is at path (a path under a file counts as nothing).
bool isMissing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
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

  const std::wstring longPath = extendedPath(text);
  if (isMissing(longPath)) return true;
  if (text.size() > kShellPathRoom || !removeEntriesPastTheShell(text)) return removeTree(longPath);

  // A list of one path: the path, its zero, and the zero that ends the list.
  std::vector<wchar_t> from(text.begin(), text.end());
  from.push_back(L'\0');
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  // The shell's progress and error dialogs belong to the window that asked (the main window during a
  // run); without a window (the command line) they have no owner.
  op.hwnd = GetActiveWindow();
  op.wFunc = FO_DELETE;
  op.pFrom = from.data();
  op.pTo = nullptr;
  op.fFlags = confirm ? 0 : FOF_NOCONFIRMATION;
  SHFileOperationW(&op);
  if (op.fAnyOperationsAborted) return false;
  // The shell tells of what it could not remove (a file in use) only by its return code and its own
  // dialogs: whatever it left is removed here, or the deletion is reported as cut short. A mend kept
  // on purpose: a shell that finished but left items behind (a file held open, a skipped file) ends
  // in "Operation Aborted" although the shell itself said nothing, since passing it by in silence
  // would report a failed deletion as a success.
  if (isMissing(longPath)) return true;
  return removeTree(longPath);
}

}  // namespace halvecor

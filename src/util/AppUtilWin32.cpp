#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "util/AppUtil.h"
#include "util/LongPath.h"
#include "util/WindowsNames.h"

namespace halvecor {

namespace {

// The shell builds every path of its operation in a buffer of MAX_PATH characters, with room for a
// "\*" pattern after a folder's path. A longer path must never reach it: Wine's shell, failing to
// build one, goes on with an empty path, which names the current folder, and deletes that instead.
constexpr std::size_t kShellPathRoom = MAX_PATH - 3;

// Whether the shell reads name as it is. It takes paths as Windows' path rules rewrite them, so an
// entry "L3." or "CON" would be a different entry, or a device, to it.
bool shellKeepsName(const std::wstring& name) {
  return !windowsNameFault(pathText(Path(name)));
}

// Whether every name below the root of path (a plain path) is one the shell reads as it is.
bool shellKeepsNames(const std::wstring& path) {
  const std::wstring full = longPathW(Path(path));
  for (std::size_t at = longPathRootLength(full); at < full.size();) {
    std::size_t end = full.find(L'\\', at);
    if (end == std::wstring::npos) end = full.size();
    if (!shellKeepsName(full.substr(at, end - at))) return false;
    at = end + 1;
  }
  return true;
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
// or whose name the shell would read as another, so the shell meets only paths it can hold; true when
// all of those are gone.
bool removeEntriesPastTheShell(const std::wstring& folder) {
  bool ok = true;
  forEachEntry(longPathW(Path(folder)), [&](const std::wstring& longChild, DWORD attributes) {
    const std::wstring name = longChild.substr(longChild.find_last_of(L'\\') + 1);
    const std::wstring child = folder + L'\\' + name;
    if (child.size() > kShellPathRoom || !shellKeepsName(name))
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
  if (path.empty()) return true;
  // The long form drops a trailing separator and reads a network path as one.
  const std::wstring longPath = longPathW(path);
  // A drive's or a share's root is never removed, in whichever form it is named.
  if (longPath.size() <= longPathRootLength(longPath)) return false;
  if (isMissing(longPath)) return true;
  // The shell takes plain paths only, and only names its path rules leave as they are.
  const std::wstring text = plainPathW(longPath);
  if (longPathRootLength(text) > 0 || text.size() > kShellPathRoom || !shellKeepsNames(text) ||
      !removeEntriesPastTheShell(text))
    return removeTree(longPath);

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

#include <windows.h>
// Needs windows.h before it.
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/AppUtil.h"
#include "util/LongPath.h"
#include "util/RealPlace.h"
#include "util/SystemReason.h"
#include "util/WinHandle.h"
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

// A path as the operator writes it: the long form's prefix taken off.
Path plainPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return Path(L"\\\\" + path.substr(8));
  if (path.rfind(L"\\\\?\\", 0) == 0) return Path(path.substr(4));
  return Path(path);
}

// Keeps the first item the deletion could not remove, with the reason.
class Leftovers {
 public:
  explicit Leftovers(DeleteResult& result) : result_(result) {}
  void note(const std::wstring& item, std::string reason) {
    if (!result_.complete) return;
    result_.complete = false;
    result_.leftover = plainPath(item);
    result_.reason = std::move(reason);
  }
  void noteError(const std::wstring& item, DWORD error) { note(item, systemReason(error)); }
  bool any() const { return !result_.complete; }

 private:
  DeleteResult& result_;
};

// One entry of a listing: its attributes, and the kind of link when it is a reparse point.
struct Entry {
  DWORD attributes = 0;
  DWORD reparseTag = 0;
};

// Calls onEntry(path, entry) for each entry of folder (a path in any form), "." and ".." left out; it
// returns false to end the listing.
void forEachEntry(const std::wstring& folder,
                  const std::function<bool(const std::wstring&, Entry)>& onEntry) {
  WIN32_FIND_DATAW found{};
  const HANDLE find =
      FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    const Entry entry{found.dwFileAttributes,
                      (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0};
    if (name != L"." && name != L".." && !onEntry(folder + L"\\" + name, entry)) break;
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

// A junction or a symbolic link to a folder: Windows removes it as a link, never what it reaches. A
// folder that is really elsewhere may show no such link (a Unix link under Wine shows as a reparse
// point of no kind; a link a network server keeps, as a plain folder).
bool isLink(Entry entry) {
  return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (entry.reparseTag == IO_REPARSE_TAG_MOUNT_POINT || entry.reparseTag == IO_REPARSE_TAG_SYMLINK);
}

bool isFolder(Entry entry) {
  return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !isLink(entry);
}

void removeTree(const std::wstring& folder, Leftovers& left);

// Removes one entry (a path in the long form), a folder with everything in it; read-only, hidden and
// system attributes do not stop it.
void removeEntry(const std::wstring& path, Entry entry, Leftovers& left) {
  if (entry.attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (isFolder(entry)) {
    removeTree(path, left);
  } else if (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) {
    if (!RemoveDirectoryW(path.c_str())) left.noteError(path, GetLastError());
  } else if (!DeleteFileW(path.c_str())) {
    left.noteError(path, GetLastError());
  }
}

// Removes folder (a path in the long form) and everything in it, going on past what cannot be
// removed.
void removeTree(const std::wstring& folder, Leftovers& left) {
  forEachEntry(folder, [&](const std::wstring& child, Entry entry) {
    removeEntry(child, entry, left);
    return true;
  });
  SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!RemoveDirectoryW(folder.c_str())) left.noteError(folder, GetLastError());
}

// A folder as it really is: its identity, and the final path of its handle where the system gives one
// (Wine gives none past 260 characters).
struct RealFolder {
  FileIdentity identity;
  std::optional<Path> place;
};

std::optional<RealFolder> realFolder(const std::wstring& path) {
  const WinHandle handle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle.valid()) return std::nullopt;
  const auto identity = identityOfHandle(handle.get());
  if (!identity) return std::nullopt;
  return RealFolder{*identity, finalPathOfHandle(handle.get())};
}

// Before anything is emptied: every folder beneath folder (a path in the long form, really here) as
// it really is. A link is removed as a link; a folder whose real place is not in the folder it is
// listed in without being shown as a link cannot be, and ends the deletion there; so does a folder of
// another volume than the one the deletion started on, which it never goes into. False when the
// deletion must not go on.
bool removeLinks(const std::wstring& folder, const RealFolder& here, std::uint64_t volume, Leftovers& left) {
  bool goOn = true;
  forEachEntry(folder, [&](const std::wstring& child, Entry entry) {
    if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    if (isLink(entry)) {
      removeEntry(child, entry, left);
      return true;
    }
    const auto real = realFolder(child);
    if (!real) {
      left.noteError(child, GetLastError());
      goOn = false;
    } else if (const auto elsewhere = placeOutside(Path(child), here.identity, here.place)) {
      left.note(child,
                elsewhere->empty()
                    ? std::string("It is a link that cannot be removed as a link, and where it leads "
                                  "cannot be told.")
                    : "It is a link to \"" + pathText(*elsewhere) +
                          "\" that cannot be removed as a link, and deleting it would empty that folder.");
      goOn = false;
    } else if (real->identity.volume != volume) {
      left.note(child, "Another volume is mounted there; a deletion never goes into one.");
      goOn = false;
    } else {
      goOn = removeLinks(child, *real, volume, left);
    }
    return goOn;
  });
  return goOn;
}

// Removes every entry below folder (a plain path that fits the shell) whose own path does not fit it,
// or whose name the shell would read as another, so the shell meets only paths it can hold.
void removeEntriesPastTheShell(const std::wstring& folder, Leftovers& left) {
  forEachEntry(longPathW(Path(folder)), [&](const std::wstring& longChild, Entry entry) {
    const std::wstring name = longChild.substr(longChild.find_last_of(L'\\') + 1);
    const std::wstring child = folder + L'\\' + name;
    if (child.size() > kShellPathRoom || !shellKeepsName(name))
      removeEntry(longChild, entry, left);
    else if (isFolder(entry))
      removeEntriesPastTheShell(child, left);
    return true;
  });
}

// Whether nothing is at path (a path under a file counts as nothing).
bool isMissing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
}

}  // namespace

DeleteResult TAppUtil::DeleteFolder(const Path& path, bool confirm) {
  DeleteResult result;
  Leftovers left(result);
  if (path.empty()) return result;
  // The long form drops a trailing separator and reads a network path as one.
  const std::wstring longPath = longPathW(path);
  // A drive's or a share's root is never removed, in whichever form it is named.
  if (longPath.size() <= longPathRootLength(longPath)) {
    left.note(longPath, "The root of a drive is never deleted.");
    return result;
  }
  const DWORD attributes = GetFileAttributesW(longPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (!isMissing(longPath)) left.noteError(longPath, GetLastError());
    return result;
  }
  // A file, or a link of any kind given as the folder itself: removed itself, never what it reaches.
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(longPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(longPath.c_str())
                                                                 : DeleteFileW(longPath.c_str());
    if (!removed) left.noteError(longPath, GetLastError());
    return result;
  }
  const auto root = realFolder(longPath);
  if (!root) {
    left.noteError(longPath, GetLastError());
    return result;
  }
  if (!removeLinks(longPath, *root, root->identity.volume, left)) return result;
  if (left.any()) return result;
  // The shell takes plain paths only, and only names its path rules leave as they are.
  const std::wstring text = plainPathW(longPath);
  if (longPathRootLength(text) > 0 || text.size() > kShellPathRoom || !shellKeepsNames(text)) {
    removeTree(longPath, left);
    return result;
  }
  DeleteResult pastTheShell;
  Leftovers pastLeft(pastTheShell);
  removeEntriesPastTheShell(text, pastLeft);
  if (!pastTheShell.complete) {
    removeTree(longPath, left);
    return result;
  }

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
  if (op.fAnyOperationsAborted) {
    left.note(longPath, "The deletion was cut short.");
    return result;
  }
  // The shell tells of what it could not remove (a file in use) only by its return code and its own
  // dialogs: whatever it left is removed here, or the deletion is reported as cut short. A mend kept
  // on purpose: a shell that finished but left items behind (a file held open, a skipped file) ends
  // in "Operation Aborted" although the shell itself said nothing, since passing it by in silence
  // would report a failed deletion as a success.
  if (!isMissing(longPath)) removeTree(longPath, left);
  return result;
}

}  // namespace halvecor

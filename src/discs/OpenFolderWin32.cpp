/*
 * Opens a target folder by path with backup semantics, opening a reparse point itself unless
 * followLink is set. identify() then reads its attributes, volume serial and file index to decide
 * the outcome. The handle is kept only for a real folder and is closed on every other outcome.
 * isAt() opens the path again without following links and compares the same numbers.
 */
#include <windows.h>

#include "discs/OpenFolder.h"
#include "util/LongPath.h"
#include "util/WinHandle.h"

namespace halvecor {

namespace {

// Which file of which volume h is, and its attributes; false when that cannot be had.
bool identify(HANDLE h, std::uint64_t& volume, std::uint64_t& id, DWORD& attributes) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(h, &info)) return false;
  volume = info.dwVolumeSerialNumber;
  // The 64-bit file index is joined from its two halves, high word above low word.
  id = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  attributes = info.dwFileAttributes;
  return true;
}

}  // namespace

OpenFolder OpenFolder::open(const At& folder, bool followLink, Outcome& outcome, SystemError& error) {
  OpenFolder opened;
  error = 0;
  // Without FILE_SHARE_DELETE: nobody renames or deletes the folder while the run holds it, so no link
  // takes its place meanwhile.
  const HANDLE h =
      CreateFileW(longPathW(folder.path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    // Only a missing name or a missing parent counts as Missing; any other refusal, a sharing
    // violation included, is Failed.
    outcome =
        error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Outcome::Missing : Outcome::Failed;
    return opened;
  }
  opened.handle_ = reinterpret_cast<NativeFolder>(h);
  DWORD attributes = 0;
  if (!identify(h, opened.volume_, opened.id_, attributes)) {
    error = GetLastError();
    outcome = Outcome::Failed;
  } else if (!followLink && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A reparse point is reported as Link only when links are not followed; when one is followed,
    // the attributes are those of what it leads to.
    outcome = Outcome::Link;
  } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    outcome = Outcome::NotAFolder;
  } else {
    outcome = Outcome::Opened;
    return opened;
  }
  opened.close();
  return opened;
}

bool OpenFolder::isAt(const At& at) const {
  if (!valid()) return false;
  // Asks only to read attributes and allows every kind of sharing, and opens the reparse point
  // itself, so a link now at the name is seen as a link.
  const WinHandle h(CreateFileW(longPathW(at.path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
  std::uint64_t volume = 0, id = 0;
  DWORD attributes = 0;
  // Every condition must hold: a folder, not a reparse point, and the same volume serial and file
  // index recorded at open.
  return h.valid() && identify(h.get(), volume, id, attributes) && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT) && volume == volume_ && id == id_;
}

void OpenFolder::close() {
  if (handle_ == kNoFolder) return;
  CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNoFolder;
}

}  // namespace halvecor

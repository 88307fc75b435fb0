#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/SettingsStore.h"
#include "util/Types.h"

// The platform's file operations behind the settings file: a capped read, an atomic replace and an
// advisory lock. POSIX and Win32 back ends.
namespace halvecor::settingsfile {

struct ReadResult {
  enum Status {
    Read,        // text holds the whole file
    Missing,     // there is no such file
    TooLarge,    // the file holds more than the limit; text is empty
    Unreadable,  // not a regular file, or it cannot be opened or read; error says why
  } status = Missing;
  std::string text;
  std::string error;
};

// Reads a regular file of at most limit bytes. Never blocks on a pipe or a device.
ReadResult readCapped(const Path& file, std::size_t limit);

// Replaces file with contents so that a reader sees the old file or the new one, never a mixture:
// a temporary file in the same folder, flushed to the disk, renamed over file, then the folder
// flushed. When file is a symbolic link, the file it points at is replaced. The replaced file keeps
// its permissions. Throws SettingsError naming the file and the reason; no temporary file is left.
void replaceAtomically(const Path& file, std::string_view contents);

// An exclusive advisory lock on lockFile (created when missing), held until destruction. While
// another program holds it, wait says what is done (SettingsLockWait). Where the file system offers no
// locks, the lock is not taken and the holder goes on unlocked. Throws SettingsError when the lock file
// cannot be opened or the wait was ended.
class SettingsFileLock {
 public:
  explicit SettingsFileLock(const Path& lockFile, const SettingsLockWait& wait = {});
  ~SettingsFileLock();
  SettingsFileLock(const SettingsFileLock&) = delete;
  SettingsFileLock& operator=(const SettingsFileLock&) = delete;

 private:
  std::intptr_t handle_;
};

}  // namespace halvecor::settingsfile

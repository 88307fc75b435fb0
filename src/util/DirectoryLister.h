#pragma once

#include <memory>
#include <optional>

#include "util/Types.h"

namespace halvecor {

// One entry of a folder listing. "." and ".." are never returned.
struct DirEntry {
  Path name;  // the entry's own name
  bool isDirectory = false;
  bool hidden = false;  // Windows' hidden attribute; elsewhere a name that begins with "."
  bool system = false;  // Windows' system attribute; never elsewhere
  // Neither a file nor a folder: a named pipe, a device or a socket (never on Windows).
  bool special = false;
  ByteCount size = 0;   // bytes of a file, 0 for a folder
  // Bytes the file takes on its file system: less than size for a sparse file. Where the system
  // does not tell, size.
  ByteCount allocated = 0;
};

// Lists one folder an entry at a time, so a caller can pump and test Cancel between entries. A folder
// that does not exist or cannot be listed lists nothing; error() tells the two apart. Not copyable;
// closes its handle itself.
class DirectoryLister {
 public:
  explicit DirectoryLister(const Path& folder);
  ~DirectoryLister();
  DirectoryLister(const DirectoryLister&) = delete;
  DirectoryLister& operator=(const DirectoryLister&) = delete;

  // The next entry, or nullopt at the end.
  std::optional<DirEntry> next();

  // The system's error code (errno, GetLastError()) when the folder could not be opened or a read
  // failed before the end: the listing is then incomplete. 0 for a folder listed whole and for one
  // that does not exist.
  unsigned long error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether path names an existing folder that is neither hidden nor a system folder. When that cannot
// be told (a parent that may not be searched, a path too long for the system), false, and *error
// (when given) receives the system's error code; otherwise *error is 0.
bool isVisibleFolder(const Path& path, unsigned long* error = nullptr);

}  // namespace halvecor

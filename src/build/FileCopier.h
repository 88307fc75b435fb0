#pragma once

#include <memory>
#include <stdexcept>

#include "util/Types.h"

namespace halvecor {

// A copy that failed: the text names the file and the system's reason, as
// Cannot open file "<path>". <reason>  or  Cannot create file "<path>". <reason>
// outOfSpace tells a destination that ran out of room (a full disk, a full quota) from other failures.
class CopyError : public std::runtime_error {
 public:
  explicit CopyError(const std::string& text, bool outOfSpace = false)
      : std::runtime_error(text), outOfSpace_(outOfSpace) {}
  bool outOfSpace() const { return outOfSpace_; }

 private:
  bool outOfSpace_;
};

// The events of one file copy, raised on the caller's thread.
class CopyEvents {
 public:
  virtual ~CopyEvents() = default;
  // The source was found: its size in bytes.
  virtual void beforeOpen(ByteCount size) = 0;
  // Bytes of this file copied so far; raised as the bytes move.
  virtual void progress(ByteCount bytesCopied) = 0;
  // The copy ended, whether it succeeded or not (raised before a CopyError leaves copy()).
  virtual void afterCopy() = 0;
  // Let the window handle its pending messages; called often enough to keep it responsive.
  virtual void pump() = 0;
};

class CopyWorker;

// Copies one file, synchronously to its caller: an existing destination is replaced, the last-write
// time is carried over, and a copy that fails leaves no partial file behind (an existing destination
// is replaced only by a whole copy). A source whose size or last-write time changes while it is read
// is a failure too. The partial file has a name of this process's own, so two copiers writing the same
// destination never touch each other's file. Throws CopyError. The bytes move on a helper thread, started
// with the first copy and kept until the copier goes.
class FileCopier {
 public:
  FileCopier();
  ~FileCopier();
  FileCopier(const FileCopier&) = delete;
  FileCopier& operator=(const FileCopier&) = delete;

  void copy(const Path& source, const Path& destination, CopyEvents& events);

 private:
  std::unique_ptr<CopyWorker> worker_;
};

}  // namespace halvecor

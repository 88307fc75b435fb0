#pragma once

#include <memory>
#include <stdexcept>

#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

// A copy that failed: the text names the file and the system's reason, as
// Cannot open file "<path>". <reason>  or  Cannot create file "<path>". <reason>
class CopyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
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
class HashPipe;

// Copies one file, synchronously to its caller: an existing destination is replaced, the last-write
// time is carried over, and a copy that fails leaves no partial file behind (an existing destination
// is replaced only by a whole copy). Throws CopyError. The bytes move on a helper thread, started
// with the first copy and kept until the copier goes. Given digest, the copy also leaves there the
// SHA-256 of the bytes it read and wrote, hashed on a thread of its own as they pass (no second
// read); without it the copy takes the fastest way the system offers.
class FileCopier {
 public:
  FileCopier();
  ~FileCopier();
  FileCopier(const FileCopier&) = delete;
  FileCopier& operator=(const FileCopier&) = delete;

  void copy(const Path& source, const Path& destination, CopyEvents& events, Sha256Digest* digest = nullptr);

 private:
  std::unique_ptr<CopyWorker> worker_;
  std::unique_ptr<HashPipe> hash_;
};

}  // namespace halvecor

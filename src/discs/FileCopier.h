#pragma once

#include <memory>

#include "discs/FileErrors.h"
#include "discs/FileSystemCalls.h"
#include "util/Types.h"

namespace halvecor {

// A copy that failed: the text names the file and the system's reason, as
// Cannot open file "<path>". <reason>  or  Cannot create file "<path>". <reason>
// outOfSpace tells a destination that ran out of room (a full disk, a full quota) from other failures.
class CopyError : public FileError {
 public:
  using FileError::FileError;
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

class CopyHash;
class CopyJob;
class CopyWorker;
class DiscDigests;

// Copies one file, synchronously to its caller: an existing destination is replaced, the last-write
// time is carried over, and a copy that fails leaves no partial file behind (an existing destination
// is replaced only by a whole copy). A source whose stamp (size, last-write or change time) changes
// while it is read is a failure too. The partial file has a name of this process's own, so two copiers writing the same
// destination never touch each other's file. Throws CopyError. The bytes of a large file move on a
// helper thread, started with the first such copy and kept until the copier goes, while the caller's
// thread raises the events and pumps; a small file is copied on the caller's thread, its events raised
// once its bytes are in place. Given digests, each whole copy also gives its digest there, in the
// order of the copies: a small file's is made from the bytes the copy holds, on the thread that holds
// them; a large file is copied the fastest way the system offers and hashed by digests from its
// source, beside the copy and after it (discs/DiscDigests.h). A whole copy takes its name through the
// file-system calls given (the system's own unless told otherwise), flushed to the disk before that
// when asked: a copy then reported whole is on the disk.
class FileCopier {
 public:
  FileCopier();
  ~FileCopier();
  FileCopier(const FileCopier&) = delete;
  FileCopier& operator=(const FileCopier&) = delete;

  // The calls the copies' last steps go through (flush and rename); calls must outlive the copier.
  void setFileSystem(FileSystemCalls& calls) { files_ = &calls; }
  // Whether each copy is flushed to the disk before it takes its name (off until set).
  void setFlushEachCopy(bool flush) { flushEachCopy_ = flush; }

  // The size the caller expects (the folder listing's), or kSizeUnknown. A file expected to be
  // small is copied on this thread; the copy is whole and correct whatever the size turns out to be.
  static constexpr ByteCount kSizeUnknown = -1;
  // Whether a file of the size expected, copied with digests, has its digest made from the bytes its
  // copy holds: that copy reads and writes every byte, holes too. A larger file is copied the fastest
  // way the system offers, holes kept, and hashed from its source.
  static bool hashedByItsCopy(ByteCount expectedSize) {
    return expectedSize != kSizeUnknown && expectedSize <= kCopyHereLimit;
  }
  void copy(const Path& source, const Path& destination, CopyEvents& events,
            ByteCount expectedSize = kSizeUnknown, DiscDigests* digests = nullptr);

 private:
  // Files up to this size are copied on the caller's thread. Handing a file to the helper and waking
  // the caller again costs two thread switches, on a busy machine two waits for a turn, which is more
  // than the copy of a small file from the page cache; and a disk reads this much in well under a pump
  // interval, even cold. Their digests are made from the bytes the copy holds, as they pass.
  static constexpr ByteCount kCopyHereLimit = ByteCount{256} << 10;

  void copyHere(const Path& source, const Path& destination, CopyEvents& events, DiscDigests* digests);
  // hashHere: the copy makes the digest itself.
  void copyOnHelper(const Path& source, const Path& destination, CopyEvents& events, DiscDigests* digests,
                    bool hashHere);
  // Points job at the calls that put the copy in place and, when the copy makes the digest, at a hash
  // started for a new file.
  void prepare(CopyJob& job, bool hashHere);

  FileSystemCalls systemFiles_;
  FileSystemCalls* files_ = &systemFiles_;
  bool flushEachCopy_ = false;
  std::unique_ptr<CopyWorker> worker_;
  std::unique_ptr<CopyHash> hash_;
  // Small copies on this thread in a row that kept the window waiting, and the small files still to
  // go to the helper after enough of those.
  int slowInARow_ = 0;
  int helperTurns_ = 0;
};

}  // namespace halvecor

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "build/FileErrors.h"
#include "build/FileSystemCalls.h"
#include "build/ReadOnlyFile.h"
#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

class CopyHash;

// What the thread that moves one file's bytes shares with the caller's thread, which raises the
// events and pumps the window while it waits. The mover writes, the caller reads; the byte count is
// read without waking the caller, so a fast copy does not pay for a wake-up per chunk.
class CopyJob {
 public:
  struct Snapshot {
    bool opened = false;
    ByteCount size = 0;
    ByteCount bytesCopied = 0;
    bool done = false;
  };

  // Set before the mover starts: the size the caller announced for the source, which the source must
  // still have when the mover opens it; -1 when none was announced.
  ByteCount announcedSize = -1;
  // The calls that create the copy and put it in place, and whether it is flushed to the disk before
  // it is closed (build/DiscWriter.h).
  FileSystemCalls* files = nullptr;
  bool flushEachCopy = false;

  // Mover's side. The source's stamp as the mover opened it, which held to the end of a whole copy.
  FileStamp sourceStamp;
  void opened(ByteCount size);
  void setBytesCopied(ByteCount bytes) { bytes_.store(bytes, std::memory_order_relaxed); }
  ByteCount bytesCopied() const { return bytes_.load(std::memory_order_relaxed); }
  // The caller wants the copy given up (an event of its own failed); checked between chunks.
  bool abandoned() const { return abandoned_.load(std::memory_order_relaxed); }
  // The mover ended: error is empty on success.
  void finish(std::string error);
  // The failure the mover is about to report is the destination running out of room.
  void ranOutOfSpace() { outOfSpace_.store(true, std::memory_order_relaxed); }

  // Caller's side. Waits until the mover ends or timeout passes.
  Snapshot wait(std::chrono::milliseconds timeout);
  void abandon() { abandoned_.store(true, std::memory_order_relaxed); }
  void waitUntilDone();
  // Valid once a snapshot said done.
  const std::string& error() const { return error_; }
  bool outOfSpace() const { return outOfSpace_.load(std::memory_order_relaxed); }

  // Set by the caller before the copy when it wants the digest: the mover then reads every byte
  // through hash's buffers (no in-kernel copy, no skipped holes) and leaves their digest in digest.
  CopyHash* hash = nullptr;
  Sha256Digest digest{};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool opened_ = false;
  ByteCount size_ = 0;
  bool done_ = false;
  std::string error_;
  std::atomic<ByteCount> bytes_{0};
  std::atomic<bool> abandoned_{false};
  std::atomic<bool> outOfSpace_{false};
};

// Bytes moved per system call, and the buffer of the read/write path: large enough to run at the
// speed of the disk, small enough that memory does not depend on the size of the file.
inline constexpr ByteCount kCopyChunk = ByteCount{1} << 20;

// The name a file is copied under when something stands at its destination's name, until it is
// renamed over it: a dot-name in the same folder, so the rename stays on one file system and a copy
// cut short never looks whole. The name carries this process's id, a random part drawn once per
// process and a number new on every call, so no other process or copier picks it; the caller creates
// it exclusively and calls again when it exists all the same.
Path partialCopyPath(const Path& destination);

// This process's id as text (the platform's part of partialCopyPath).
std::string processIdText();

// The file a copy to destination writes, created through job.files and open in file: destination
// itself when its name is free, which a copy takes at once, so no rename per file is paid for the
// usual case (a disc's folder carries its being-made mark until every copy in it is on the disk, so
// a copy cut short there never passes for a finished one); when something stands at the name (the
// copy of a disc made before, a link, a folder), a partialCopyPath of it, and what stands there stays
// as it is until the whole copy replaces it. Returns the system's error, 0 on success.
SystemError createCopyFile(const Path& destination, const CopyJob& job, Path& written, NativeFile& file);

// The platform's part: copies source to destination through createCopyFile, carrying the last-write
// time over and, for a copy written under a partial name, replacing the destination by a rename
// through job.files; the copy is flushed through them before it is closed when job.flushEachCopy says
// so. With job.hash, the digest of exactly the bytes written is in job.digest before the copy takes
// its name. Reports the open (with the source's size) and the bytes as they move. A source whose size
// differs at the open from job.announcedSize, or whose size or last-write time differs after the copy
// from what it was at the open, fails with changedWhileCopiedText. On failure, or when the caller
// abandons the job, the file it created is removed (never one it did not make) and the destination is
// left as it was. Returns the error text (naming the file and the system's reason), empty on success,
// and tells the job when the destination ran out of room. Does not throw.
std::string copyFileContents(const Path& source, const Path& destination, CopyJob& job);

}  // namespace halvecor

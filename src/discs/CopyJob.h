#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include "discs/FileErrors.h"
#include "discs/FileSystemCalls.h"
#include "fileio/ReadOnlyFile.h"
#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

class CopyHash;

// What became of one copy: no failure (kind None), or the step that failed, the file it names (the
// source for Open, Read and Changed, the destination for Create, Write and Rename), the system's code
// (0 where the failure did not come from a system call) and the reason in words.
struct CopyFailure {
  enum class Kind { None, Open, Read, Create, Write, Rename, Changed, Abandoned };
  Kind kind = Kind::None;
  Path path;
  SystemError code = 0;
  std::string reason;

  // A failed system call on path: the reason is the system's words for code.
  static CopyFailure of(Kind kind, const Path& path, SystemError code);
  // A failure that came from no system call, told in reason's words.
  static CopyFailure because(Kind kind, const Path& path, std::string reason) {
    return {kind, path, 0, std::move(reason)};
  }
  static CopyFailure changed(const Path& source) { return {Kind::Changed, source, 0, {}}; }
  static CopyFailure abandoned() { return {Kind::Abandoned, {}, 0, {}}; }
  explicit operator bool() const { return kind != Kind::None; }
  // The destination ran out of room (a full disk, a full quota) while the copy was created or
  // written; a rename that fails is told as a failure of its own.
  bool outOfSpace() const;
  // What the operator reads, as FileErrors.h words it: Cannot open file "<path>". <reason> ...
  std::string text() const;
};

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
  // it is closed (discs/DiscWriter.h).
  FileSystemCalls* files = nullptr;
  bool flushEachCopy = false;

  // Mover's side. The source's stamp as the mover opened it, which held to the end of a whole copy.
  FileStamp sourceStamp;
  void opened(ByteCount size);
  void setBytesCopied(ByteCount bytes) { bytes_.store(bytes, std::memory_order_relaxed); }
  ByteCount bytesCopied() const { return bytes_.load(std::memory_order_relaxed); }
  // The caller wants the copy given up (an event of its own failed); checked between chunks.
  bool abandoned() const { return abandoned_.load(std::memory_order_relaxed); }
  // The mover ended: failure is empty (kind None) on success.
  void finish(CopyFailure failure);

  // Caller's side. Waits until the mover ends or timeout passes.
  Snapshot wait(std::chrono::milliseconds timeout);
  void abandon() { abandoned_.store(true, std::memory_order_relaxed); }
  void waitUntilDone();
  // Valid once a snapshot said done.
  const CopyFailure& failure() const { return failure_; }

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
  CopyFailure failure_;
  std::atomic<ByteCount> bytes_{0};
  std::atomic<bool> abandoned_{false};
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
// The most a partialCopyPath adds to the length of its destination's path: a dot, and the process's
// id, the random part, the number and ".halvecor-part".
inline constexpr std::size_t kPartialCopyExtraLength = 64;

// This process's id as text (the platform's part of partialCopyPath).
std::string processIdText();

// The file a copy to destination writes, created through job.files and open in file: destination
// itself when its name is free, which a copy takes at once, so no rename per file is paid for the
// usual case (a disc's folder carries its being-made mark until every copy in it is on the disk, so
// a copy cut short there never passes for a finished one); when something stands at the name (the
// copy of a disc made before, a link, a folder), a partialCopyPath of it, and what stands there stays
// as it is until the whole copy replaces it. Returns the system's error, 0 on success.
SystemError createCopyFile(const Path& destination, const CopyJob& job, Path& written, NativeFile& file);

// With job.hash, the digest of the bytes it was given, in job.digest; a hash that failed fails the
// copy as a read of source.
CopyFailure finishDigest(CopyJob& job, const Path& source);

// The last step of a whole, closed copy written at written (createCopyFile): given up when the caller
// abandoned the job, else renamed over destination when it was written under a partial name.
CopyFailure giveCopyItsName(const Path& written, const Path& destination, const CopyJob& job);

// The platform's part: copies source to destination through createCopyFile, carrying the last-write
// time over and, for a copy written under a partial name, replacing the destination by a rename
// through job.files; the copy is flushed through them before it is closed when job.flushEachCopy says
// so. With job.hash, the digest of exactly the bytes written is in job.digest before the copy takes
// its name. Reports the open (with the source's size) and the bytes as they move. A source whose size
// differs at the open from job.announcedSize, or whose stamp (ReadOnlyFile.h) differs after the copy
// from what it was at the open, fails as Changed. On failure, or when the caller
// abandons the job, the file it created is removed (never one it did not make) and the destination is
// left as it was. Returns what failed, kind None on success. Does not throw.
CopyFailure copyFileContents(const Path& source, const Path& destination, CopyJob& job);

}  // namespace halvecor

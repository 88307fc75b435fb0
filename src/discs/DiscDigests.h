#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fileio/ReadOnlyFile.h"
#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

// The digests of one disc's files, in the order the files were copied. A small file's digest is made
// by the copy itself, from the bytes it holds; a large file is hashed on a thread of this object's own,
// which reads the source beside the copy (from the page cache, just behind it) and goes on while the
// next files are copied, so two files are hashed at once where the cores allow and the copy never
// waits for the hash of a file before the next. Each such digest is accepted only if the copy and the
// hash saw the same source: the same stamp (size, last-write and change time), unchanged while each
// of them read it.
// Memory stays flat: one buffer per thread and a few words per file; the copy may run at most
// aheadBytes of unhashed files ahead of the hash (hasRoom()).
class DiscDigests {
 public:
  static constexpr ByteCount kAheadBytes = ByteCount{512} << 20;
  // threads: how many files are hashed at once (at least one; by default one per core, at most two).
  explicit DiscDigests(unsigned threads = 0, ByteCount aheadBytes = kAheadBytes);
  // Stops the hashing; digests not yet taken are dropped.
  ~DiscDigests();
  DiscDigests(const DiscDigests&) = delete;
  DiscDigests& operator=(const DiscDigests&) = delete;

  // The next file's digest, made while the file was copied.
  void add(const Sha256Digest& digest);
  // The next file is hashed from source, of the size given, starting now.
  void hashLater(const Path& source, ByteCount size);
  // The copy of the file last given to hashLater is whole and saw its source so.
  void copied(const FileStamp& stamp);
  // The copy of the file last given to hashLater failed: it has no digest.
  void withdrawLast();

  // Whether the copy may hand over another file without running too far ahead of the hash.
  bool hasRoom() const;
  // Waits until a hash ends or timeout passes.
  void waitForChange(std::chrono::milliseconds timeout);

  // Every digest, in the order the files were given, once all are made; then starts afresh. Calls
  // keepWaiting at least every 15 ms while it waits; when that returns false, the hashing stops, the
  // digests are dropped and the answer is empty (keepWaiting is still called until no file is in
  // hand, its answer aside). Throws CopyError naming a file that could not be read, or that was not
  // the same file for the copy and the hash.
  std::optional<std::vector<Sha256Digest>> finish(const std::function<bool()>& keepWaiting);
  // Stops the hashing and drops the digests, calling pump at least every 15 ms until no file is in
  // hand; then starts afresh.
  void stop(const std::function<void()>& pump);

 private:
  // What a thread made of a file: its digest, and its stamp as it was opened.
  struct Hash {
    Sha256Digest digest{};
    FileStamp stamp;
    std::string error;  // empty on success: names the file and the reason
  };
  // A file hashed by a thread of this object's.
  struct Later {
    Path source;
    ByteCount size = 0;
    bool copied = false;
    bool taken = false;  // a thread has it, or had it
    bool done = false;
    bool withdrawn = false;
    std::atomic<bool> stop{false};
    FileStamp copyStamp;
    Hash hash;
  };
  // A file of the disc, in the order given: its digest, or where it is being made.
  struct Slot {
    Sha256Digest digest{};
    Later* later = nullptr;
  };

  static Hash hashSource(const Path& file, char* buffer, std::size_t bufferSize,
                         const std::atomic<bool>& stop);
  void loop();
  void clear(std::unique_lock<std::mutex>& lock, const std::function<void()>& pump);

  const unsigned threadCount_;
  const ByteCount aheadBytes_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;                    // touched by the caller's thread alone
  std::vector<std::unique_ptr<Later>> later_;  // shared with the threads, under the mutex
  std::size_t nextToHash_ = 0;                 // the first of later_ no thread took yet
  ByteCount pendingBytes_ = 0;                 // bytes of files in later_ whose hash has not ended
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace halvecor

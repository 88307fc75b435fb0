#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "discs/CopyHash.h"
#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

// The digests of one disc's files, in the order the files were copied. A small file's digest is made
// by its copy, on the copy's thread (add). A larger file's copy hands its bytes over as they pass,
// through a few buffers of this object's own (beginFile), and they are hashed on a thread of this
// object's while the copy writes them and goes on to the next bytes and the next files: every byte is
// read once, the copy and the hash share the cores, and the copy never waits for a file's digest,
// only for a free buffer while the hashes are behind. Where the cores allow, two files are hashed at
// once, each on a lane of its own, so a hash slower than the copy does not hold up the files behind a
// large one. The digest is that of exactly the bytes the copy wrote. Memory stays flat: kBuffers
// buffers and a few words per file.
class DiscDigests {
 public:
  static constexpr std::size_t kBuffers = 8;
  static constexpr std::size_t kBufferSize = std::size_t{512} << 10;

  // lanes: how many files are hashed at once (at least one); by default one core is left to the copy
  // and two lanes at most are used.
  explicit DiscDigests(unsigned lanes = 0);
  // Stops the hashing; digests not yet taken are dropped.
  ~DiscDigests();
  DiscDigests(const DiscDigests&) = delete;
  DiscDigests& operator=(const DiscDigests&) = delete;

  // The next file's digest, made while the file was copied.
  void add(const Sha256Digest& digest);
  // The next file's bytes are handed over through the CopyHash returned (valid until endFile), by one
  // thread at a time. source names the file should its hash fail.
  CopyHash& beginFile(const Path& source);
  // The copy of the file last begun is whole: its digest is that of the bytes handed over. Or it is
  // not: it has no digest.
  void endFile(bool whole);

  // Every digest, in the order the files were given, once all are made; then starts afresh. Calls
  // keepWaiting at least every 15 ms while it waits; when that returns false, the hashing stops, the
  // digests are dropped and the answer is empty. Throws CopyError naming a file whose hash failed.
  std::optional<std::vector<Sha256Digest>> finish(const std::function<bool()>& keepWaiting);
  // Stops the hashing and drops the digests, calling pump at least every 15 ms until the hash thread
  // let go of what it had in hand; then starts afresh.
  void stop(const std::function<void()>& pump);

 private:
  // A file of the disc, in the order given.
  struct Slot {
    Sha256Digest digest{};
    bool done = false;
    std::string error;  // names the file and the reason
    Path source;
  };
  // What the copy handed over, in its order.
  struct Piece {
    enum class Kind { Bytes, Zeros, End, Drop } kind = Kind::Bytes;
    std::size_t buffer = 0;  // Bytes: which buffer
    ByteCount size = 0;      // Bytes, Zeros: how many
    std::size_t slot = 0;    // End: whose digest
  };
  class Stream final : public CopyHash {
   public:
    explicit Stream(DiscDigests& owner) : owner_(owner) {}
    char* buffer() override;
    std::size_t bufferSize() const override { return kBufferSize; }
    void submit(std::size_t bytes) override;
    void submitZeros(ByteCount bytes) override;

   private:
    DiscDigests& owner_;
  };

  // A thread that hashes the files given to it one after another, their pieces waiting in order. Its
  // hash is the thread's alone while it has a piece in hand, and the caller's while it does not.
  struct Lane {
    std::deque<Piece> pieces;
    bool busy = false;
    std::unique_ptr<Sha256> hash = std::make_unique<Sha256>();
    bool hashed = false;    // bytes went into hash since its last digest
    std::string hashError;  // the hash of the file in hand failed
    std::thread thread;
  };
  // At a file's end, its digest or the reason its hash failed.
  struct Ending {
    Sha256Digest digest{};
    std::string error;
  };

  void push(const Piece& piece);
  void loop(Lane& lane);
  Ending hashPiece(Lane& lane, const Piece& piece);
  static void resetHash(Lane& lane);
  bool idle() const;
  void clear(std::unique_lock<std::mutex>& lock, const std::function<void()>& pump);

  const unsigned laneCount_;
  Stream stream_{*this};
  std::vector<std::unique_ptr<char[]>> buffers_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  // Under the mutex.
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::size_t lane_ = 0;             // the lane of the file begun
  std::vector<std::size_t> free_;    // buffers neither the copy nor a hash holds
  std::optional<std::size_t> held_;  // the buffer the copy reads into
  bool begun_ = false;               // a file began and did not end
  bool stopping_ = false;
  std::atomic<bool> dropping_{false};
};

}  // namespace halvecor

#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "util/Sha256.h"

namespace halvecor {

// How a copy hashes the bytes it moves, so it reads them once: it reads into buffer(), hands the bytes
// over with submit() and writes them out; finish() gives the digest of every byte submitted since
// start(). One producer at a time.
class CopyHash {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  virtual ~CopyHash() = default;
  // A new file: drops whatever an earlier file left unfinished.
  virtual void start() = 0;
  // The buffer to read the next bytes into (kBufferSize bytes).
  virtual char* buffer() = 0;
  // The next bytes of the file are the first `bytes` of the last buffer().
  virtual void submit(std::size_t bytes) = 0;
  // The digest of the bytes submitted. Throws HashError.
  virtual Sha256Digest finish() = 0;
};

// Hashes the bytes in submit(), on the thread that holds them: for a small file, handing its few
// bytes to another thread and waiting for the digest costs more than hashing them.
class HashHere final : public CopyHash {
 public:
  void start() override;
  char* buffer() override;
  void submit(std::size_t bytes) override;
  Sha256Digest finish() override;

 private:
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<Sha256> hash_ = std::make_unique<Sha256>();
  std::string error_;        // a failure of the hash since start()
  bool unfinished_ = false;  // bytes were hashed since the last digest was finished
};

}  // namespace halvecor

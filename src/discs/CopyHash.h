#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "util/Sha256.h"

namespace halvecor {

// How a copy hashes the bytes it moves, so it reads them once: it reads into buffer(), hands the bytes
// over with submit() and writes them out; finish() gives the digest of every byte submitted since
// start(). The bytes are hashed in submit(), on the thread that holds them: for a small file, handing
// its few bytes to another thread and waiting for the digest costs more than hashing them. One
// thread at a time.
class CopyHash {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  // A new file: drops whatever an earlier file left unfinished.
  void start();
  // The buffer to read the next bytes into (kBufferSize bytes).
  char* buffer();
  // The next bytes of the file are the first `bytes` of the last buffer().
  void submit(std::size_t bytes);
  // The digest of the bytes submitted. Throws HashError.
  Sha256Digest finish();

 private:
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<Sha256> hash_ = std::make_unique<Sha256>();
  std::string error_;        // a failure of the hash since start()
  bool unfinished_ = false;  // bytes were hashed since the last digest was finished
};

}  // namespace halvecor

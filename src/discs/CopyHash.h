#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "util/Sha256.h"
#include "util/Types.h"

namespace halvecor {

// How a copy hands the bytes it moves to their digest, so that it reads them once: it reads into
// buffer(), hands the bytes over with submit() and writes them out from the same buffer, which stays
// its own to read until its next call of buffer(). Holes the copy skips are handed over as the zeros
// they read as. One thread at a time.
class CopyHash {
 public:
  virtual ~CopyHash() = default;
  // The buffer to read the next bytes into, bufferSize() bytes; may wait until one is free.
  virtual char* buffer() = 0;
  virtual std::size_t bufferSize() const = 0;
  // The next bytes of the file are the first `bytes` of the last buffer().
  virtual void submit(std::size_t bytes) = 0;
  // The next `bytes` bytes of the file are zeros.
  virtual void submitZeros(ByteCount bytes) = 0;
};

// Hashes the bytes in submit(), on the thread that holds them: for a small file, handing its few
// bytes to another thread costs more than hashing them. finish() gives the digest of every byte
// submitted since start().
class InlineHash final : public CopyHash {
 public:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  // A new file: drops whatever an earlier file left unfinished.
  void start();
  char* buffer() override;
  std::size_t bufferSize() const override { return kBufferSize; }
  void submit(std::size_t bytes) override;
  void submitZeros(ByteCount bytes) override;
  // The digest of the bytes submitted. Throws HashError.
  Sha256Digest finish();

 private:
  void update(const char* bytes, std::size_t size);

  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<Sha256> hash_ = std::make_unique<Sha256>();
  std::string error_;        // a failure of the hash since start()
  bool unfinished_ = false;  // bytes were hashed since the last digest was finished
};

// A block of zeros for hashing holes, zeroBlockSize() bytes long.
const char* zeroBlock();
std::size_t zeroBlockSize();

}  // namespace halvecor

#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "build/CopyHash.h"
#include "util/Sha256.h"

namespace halvecor {

// Hashes a file's bytes on a thread of its own while they are copied, so the copy reads them once and
// the hash costs the copy no time where a second core is free: the bytes are written out while they
// are hashed, and a ring of a few buffers keeps memory flat whatever the file's size.
class HashPipe final : public CopyHash {
 public:
  HashPipe();
  // Waits for the bytes in hand and ends the thread.
  ~HashPipe() override;
  HashPipe(const HashPipe&) = delete;
  HashPipe& operator=(const HashPipe&) = delete;

  void start() override;
  // Waits while every buffer is in use.
  char* buffer() override;
  void submit(std::size_t bytes) override;
  // Waits for the bytes submitted.
  Sha256Digest finish() override;

 private:
  static constexpr std::size_t kBuffers = 4;
  void loop();
  void drain(std::unique_lock<std::mutex>& lock);
  void restart();

  std::array<std::unique_ptr<char[]>, kBuffers> buffers_;
  std::array<std::size_t, kBuffers> sizes_{};
  std::unique_ptr<Sha256> hash_ = std::make_unique<Sha256>();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t submitted_ = 0;  // buffers handed over since start()
  std::size_t hashed_ = 0;     // of those, buffers hashed
  std::string error_;          // a failure of the hash since start()
  bool stopping_ = false;
  std::thread thread_;  // last: started once the members above exist
};

}  // namespace halvecor

/*
 * Runs a ring of four buffers between the copying thread and one hashing thread. submitted_ and
 * hashed_ count buffers, and each count modulo kBuffers picks a slot. The calls go start, then
 * buffer and submit in pairs, then finish. The hashing thread follows in submit order, and finish
 * and the destructor wait until it has caught up.
 */
#include "build/HashPipe.h"

namespace halvecor {

// The thread starts before the buffers are allocated, but it touches a slot only after a submit,
// which cannot come before the constructor returns.
HashPipe::HashPipe() : thread_([this] { loop(); }) {
  for (auto& buffer : buffers_) buffer = std::make_unique<char[]>(kBufferSize);
}

HashPipe::~HashPipe() {
  {
    std::unique_lock lock(mutex_);
    drain(lock);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void HashPipe::drain(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [&] { return hashed_ == submitted_; });
}

// With the hasher idle: a fresh digest, whatever state the last one was left in.
void HashPipe::restart() {
  hash_ = std::make_unique<Sha256>();
  submitted_ = hashed_ = 0;
  error_.clear();
}

void HashPipe::start() {
  std::unique_lock lock(mutex_);
  drain(lock);
  restart();
}

char* HashPipe::buffer() {
  std::unique_lock lock(mutex_);
  // For example, with 6 submitted and 3 hashed, 3 is below 4, so slot 6 % 4 = 2 is returned.
  changed_.wait(lock, [&] { return submitted_ - hashed_ < kBuffers; });
  return buffers_[submitted_ % kBuffers].get();
}

void HashPipe::submit(std::size_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    sizes_[submitted_ % kBuffers] = bytes;
    ++submitted_;
  }
  changed_.notify_all();
}

Sha256Digest HashPipe::finish() {
  std::unique_lock lock(mutex_);
  drain(lock);
  if (!error_.empty()) {
    const std::string error = std::move(error_);
    restart();
    throw HashError(error);
  }
  submitted_ = hashed_ = 0;
  return hash_->finish();
}

void HashPipe::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || hashed_ < submitted_; });
    if (hashed_ == submitted_) return;
    const std::size_t slot = hashed_ % kBuffers;
    // After a failure, later buffers are counted but not hashed, so the copier never stalls, and
    // the first error is the one kept.
    const bool failed = !error_.empty();
    lock.unlock();
    // The buffer is not reused until hashed_ moves past it, so it is read here without the lock.
    std::string error;
    if (!failed) {
      try {
        hash_->update(buffers_[slot].get(), sizes_[slot]);
      } catch (const HashError& e) {
        error = e.what();
      }
    }
    lock.lock();
    if (!error.empty()) error_ = std::move(error);
    ++hashed_;
    changed_.notify_all();
  }
}

}  // namespace halvecor

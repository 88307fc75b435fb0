#include "discs/CopyHash.h"

namespace halvecor {

void CopyHash::start() {
  // A digest that was finished starts afresh by itself; a new one is made only where a file was left
  // unfinished, which spares a small file the making of one.
  if (unfinished_) hash_ = std::make_unique<Sha256>();
  unfinished_ = false;
  error_.clear();
}

char* CopyHash::buffer() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  return buffer_.get();
}

void CopyHash::submit(std::size_t bytes) {
  unfinished_ = true;
  if (!error_.empty()) return;
  try {
    hash_->update(buffer_.get(), bytes);
  } catch (const HashError& e) {
    error_ = e.what();
  }
}

Sha256Digest CopyHash::finish() {
  if (!error_.empty()) {
    const std::string error = std::move(error_);
    start();
    throw HashError(error);
  }
  unfinished_ = true;  // until the digest below is finished
  const Sha256Digest digest = hash_->finish();
  unfinished_ = false;
  return digest;
}

}  // namespace halvecor

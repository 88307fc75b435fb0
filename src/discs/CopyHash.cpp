#include "discs/CopyHash.h"

#include <algorithm>

namespace halvecor {

namespace {

constexpr std::size_t kZeroBlockSize = std::size_t{64} << 10;

}  // namespace

const char* zeroBlock() {
  static const char zeros[kZeroBlockSize] = {};
  return zeros;
}

std::size_t zeroBlockSize() {
  return kZeroBlockSize;
}

void InlineHash::start() {
  // A digest that was finished starts afresh by itself; a new one is made only where a file was left
  // unfinished, which spares a small file the making of one.
  if (unfinished_) hash_ = std::make_unique<Sha256>();
  unfinished_ = false;
  error_.clear();
}

char* InlineHash::buffer() {
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  return buffer_.get();
}

void InlineHash::submit(std::size_t bytes) {
  update(buffer_.get(), bytes);
}

void InlineHash::submitZeros(ByteCount bytes) {
  for (ByteCount left = bytes; left > 0;) {
    const auto n =
        static_cast<std::size_t>(std::min<ByteCount>(left, static_cast<ByteCount>(kZeroBlockSize)));
    update(zeroBlock(), n);
    left -= static_cast<ByteCount>(n);
  }
}

void InlineHash::update(const char* bytes, std::size_t size) {
  unfinished_ = true;
  if (!error_.empty()) return;
  try {
    hash_->update(bytes, size);
  } catch (const HashError& e) {
    error_ = e.what();
  }
}

Sha256Digest InlineHash::finish() {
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

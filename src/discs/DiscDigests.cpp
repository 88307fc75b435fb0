#include "discs/DiscDigests.h"

#include <algorithm>
#include <utility>

#include "discs/FileCopier.h"
#include "discs/FileErrors.h"
#include "util/Process.h"

namespace halvecor {

namespace {

// How often finish() and stop() hand the caller's thread back while they wait: the copier's pump
// interval.
constexpr std::chrono::milliseconds kWaitSlice{15};

}  // namespace

DiscDigests::DiscDigests() = default;

DiscDigests::~DiscDigests() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    dropping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DiscDigests::add(const Sha256Digest& digest) {
  const std::lock_guard lock(mutex_);
  slots_.push_back({digest, true, {}, {}});
}

CopyHash& DiscDigests::beginFile(const Path& source) {
  const std::lock_guard lock(mutex_);
  // The buffers and the thread come with the first file that needs them: a disc of small files, or
  // a run without checksums, has neither.
  if (buffers_.empty()) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
      buffers_.push_back(std::make_unique<char[]>(kBufferSize));
      free_.push_back(i);
    }
    thread_ = std::thread([this] { loop(); });
  }
  slots_.push_back({{}, false, {}, source});
  begun_ = true;
  return stream_;
}

void DiscDigests::endFile(bool whole) {
  {
    const std::lock_guard lock(mutex_);
    if (held_) {
      free_.push_back(*held_);
      held_.reset();
    }
    // A file dropped by a stop since it began has nothing left to end.
    if (!std::exchange(begun_, false)) return;
    if (whole) {
      pieces_.push_back({Piece::Kind::End, 0, 0, slots_.size() - 1});
    } else {
      slots_.pop_back();
      pieces_.push_back({Piece::Kind::Drop});
    }
  }
  changed_.notify_all();
}

char* DiscDigests::Stream::buffer() {
  std::unique_lock lock(owner_.mutex_);
  if (!owner_.held_) {
    owner_.changed_.wait(lock, [&] { return !owner_.free_.empty(); });
    owner_.held_ = owner_.free_.back();
    owner_.free_.pop_back();
  }
  return owner_.buffers_[*owner_.held_].get();
}

void DiscDigests::Stream::submit(std::size_t bytes) {
  {
    const std::lock_guard lock(owner_.mutex_);
    if (!owner_.held_) return;
    const std::size_t buffer = *owner_.held_;
    owner_.held_.reset();
    if (bytes == 0) {
      owner_.free_.push_back(buffer);
      return;
    }
    owner_.pieces_.push_back({Piece::Kind::Bytes, buffer, static_cast<ByteCount>(bytes), 0});
  }
  owner_.changed_.notify_all();
}

void DiscDigests::Stream::submitZeros(ByteCount bytes) {
  if (bytes <= 0) return;
  {
    const std::lock_guard lock(owner_.mutex_);
    owner_.pieces_.push_back({Piece::Kind::Zeros, 0, bytes, 0});
  }
  owner_.changed_.notify_all();
}

void DiscDigests::resetHash() {
  if (hashed_) hash_ = std::make_unique<Sha256>();
  hashed_ = false;
  hashError_.clear();
}

DiscDigests::Ending DiscDigests::hashPiece(const Piece& piece) {
  Ending ending;
  const auto update = [&](const char* bytes, std::size_t size) {
    hashed_ = true;
    if (!hashError_.empty()) return;
    try {
      hash_->update(bytes, size);
    } catch (const HashError& e) {
      hashError_ = e.what();
    }
  };
  switch (piece.kind) {
    case Piece::Kind::Bytes:
      if (!dropping_) update(buffers_[piece.buffer].get(), static_cast<std::size_t>(piece.size));
      break;
    case Piece::Kind::Zeros:
      // A long hole takes as long to hash as the data it stands for: a stop ends it between blocks.
      for (ByteCount left = piece.size; left > 0 && !dropping_;) {
        const auto n =
            static_cast<std::size_t>(std::min<ByteCount>(left, static_cast<ByteCount>(zeroBlockSize())));
        update(zeroBlock(), n);
        left -= static_cast<ByteCount>(n);
      }
      break;
    case Piece::Kind::End:
      if (hashError_.empty()) {
        try {
          ending.digest = hash_->finish();
          hashed_ = false;
        } catch (const HashError& e) {
          hashError_ = e.what();
        }
      }
      ending.error = hashError_;
      resetHash();
      break;
    case Piece::Kind::Drop:
      resetHash();
      break;
  }
  return ending;
}

void DiscDigests::loop() {
  lowerThisThreadsPriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !pieces_.empty(); });
    if (stopping_) return;
    const Piece piece = pieces_.front();
    pieces_.pop_front();
    busy_ = true;
    lock.unlock();
    Ending ending = hashPiece(piece);
    lock.lock();
    busy_ = false;
    if (piece.kind == Piece::Kind::Bytes) free_.push_back(piece.buffer);
    if (piece.kind == Piece::Kind::End && piece.slot < slots_.size()) {
      Slot& slot = slots_[piece.slot];
      slot.done = true;
      slot.digest = ending.digest;
      if (!ending.error.empty()) slot.error = cannotReadText(slot.source, ending.error);
    }
    changed_.notify_all();
  }
}

// What was handed over and not yet hashed is dropped, and the disc's list starts afresh. A piece in
// hand ends within a block of the hash; pump, when given, is called meanwhile.
void DiscDigests::clear(std::unique_lock<std::mutex>& lock, const std::function<void()>& pump) {
  dropping_ = true;
  for (const Piece& piece : pieces_)
    if (piece.kind == Piece::Kind::Bytes) free_.push_back(piece.buffer);
  pieces_.clear();
  if (held_) {
    free_.push_back(*held_);
    held_.reset();
  }
  while (!changed_.wait_for(lock, kWaitSlice, [&] { return !busy_; })) {
    if (!pump) continue;
    lock.unlock();
    pump();
    lock.lock();
  }
  // The thread holds nothing: its hash is this thread's to start afresh.
  resetHash();
  slots_.clear();
  begun_ = false;
  dropping_ = false;
}

void DiscDigests::stop(const std::function<void()>& pump) {
  std::unique_lock lock(mutex_);
  clear(lock, pump);
}

std::optional<std::vector<Sha256Digest>> DiscDigests::finish(const std::function<bool()>& keepWaiting) {
  std::unique_lock lock(mutex_);
  const auto allDone = [&] {
    return pieces_.empty() && !busy_ &&
           std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.done; });
  };
  while (!changed_.wait_for(lock, kWaitSlice, allDone)) {
    lock.unlock();
    const bool keep = keepWaiting();
    lock.lock();
    if (!keep) {
      clear(lock, [&] { keepWaiting(); });
      return std::nullopt;
    }
  }
  std::vector<Sha256Digest> digests;
  digests.reserve(slots_.size());
  std::string failure;
  for (const Slot& slot : slots_) {
    if (!slot.error.empty()) {
      failure = slot.error;
      break;
    }
    digests.push_back(slot.digest);
  }
  clear(lock, nullptr);
  if (!failure.empty()) throw CopyError(failure, false);
  return digests;
}

}  // namespace halvecor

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

unsigned lanesFor(unsigned asked) {
  if (asked > 0) return asked;
  // The copy keeps one core busy itself; a hash beside it on each other core, up to two: more files
  // hashed at once would only wait for the copy.
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  return std::clamp(cores - 1, 1u, 2u);
}

}  // namespace

DiscDigests::DiscDigests(unsigned lanes) : laneCount_(lanesFor(lanes)) {}

DiscDigests::~DiscDigests() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    dropping_ = true;
  }
  changed_.notify_all();
  for (auto& lane : lanes_) lane->thread.join();
}

void DiscDigests::add(const Sha256Digest& digest) {
  const std::lock_guard lock(mutex_);
  slots_.push_back({digest, true, {}, {}});
}

CopyHash& DiscDigests::beginFile(const Path& source) {
  const std::lock_guard lock(mutex_);
  // The buffers and the threads come with the first file that needs them: a disc of small files, or
  // a run without checksums, has neither.
  if (buffers_.empty()) {
    for (std::size_t i = 0; i < kBuffers; ++i) {
      buffers_.push_back(std::make_unique<char[]>(kBufferSize));
      free_.push_back(i);
    }
    for (unsigned i = 0; i < laneCount_; ++i) {
      lanes_.push_back(std::make_unique<Lane>());
      Lane& lane = *lanes_.back();
      lane.thread = std::thread([this, &lane] { loop(lane); });
    }
  }
  // The lane with the least left to hash.
  const auto pending = [](const std::unique_ptr<Lane>& lane) {
    return lane->pieces.size() + (lane->busy ? 1 : 0);
  };
  lane_ = static_cast<std::size_t>(
      std::min_element(lanes_.begin(), lanes_.end(),
                       [&](const auto& a, const auto& b) { return pending(a) < pending(b); }) -
      lanes_.begin());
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
      lanes_[lane_]->pieces.push_back({Piece::Kind::End, 0, 0, slots_.size() - 1});
    } else {
      slots_.pop_back();
      lanes_[lane_]->pieces.push_back({Piece::Kind::Drop});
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
    owner_.lanes_[owner_.lane_]->pieces.push_back(
        {Piece::Kind::Bytes, buffer, static_cast<ByteCount>(bytes), 0});
  }
  owner_.changed_.notify_all();
}

void DiscDigests::Stream::submitZeros(ByteCount bytes) {
  if (bytes <= 0) return;
  {
    const std::lock_guard lock(owner_.mutex_);
    owner_.lanes_[owner_.lane_]->pieces.push_back({Piece::Kind::Zeros, 0, bytes, 0});
  }
  owner_.changed_.notify_all();
}

void DiscDigests::resetHash(Lane& lane) {
  if (lane.hashed) lane.hash = std::make_unique<Sha256>();
  lane.hashed = false;
  lane.hashError.clear();
}

DiscDigests::Ending DiscDigests::hashPiece(Lane& lane, const Piece& piece) {
  Ending ending;
  const auto update = [&](const char* bytes, std::size_t size) {
    lane.hashed = true;
    if (!lane.hashError.empty()) return;
    try {
      lane.hash->update(bytes, size);
    } catch (const HashError& e) {
      lane.hashError = e.what();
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
      if (lane.hashError.empty()) {
        try {
          ending.digest = lane.hash->finish();
          lane.hashed = false;
        } catch (const HashError& e) {
          lane.hashError = e.what();
        }
      }
      ending.error = lane.hashError;
      resetHash(lane);
      break;
    case Piece::Kind::Drop:
      resetHash(lane);
      break;
  }
  return ending;
}

void DiscDigests::loop(Lane& lane) {
  lowerThisThreadsPriority();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !lane.pieces.empty(); });
    if (stopping_) return;
    const Piece piece = lane.pieces.front();
    lane.pieces.pop_front();
    lane.busy = true;
    lock.unlock();
    const Ending ending = hashPiece(lane, piece);
    lock.lock();
    lane.busy = false;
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

bool DiscDigests::idle() const {
  return std::all_of(lanes_.begin(), lanes_.end(),
                     [](const auto& lane) { return lane->pieces.empty() && !lane->busy; });
}

// What was handed over and not yet hashed is dropped, and the disc's list starts afresh. A piece in
// hand ends within a block of the hash; pump, when given, is called meanwhile.
void DiscDigests::clear(std::unique_lock<std::mutex>& lock, const std::function<void()>& pump) {
  dropping_ = true;
  for (auto& lane : lanes_) {
    for (const Piece& piece : lane->pieces)
      if (piece.kind == Piece::Kind::Bytes) free_.push_back(piece.buffer);
    lane->pieces.clear();
  }
  if (held_) {
    free_.push_back(*held_);
    held_.reset();
  }
  while (!changed_.wait_for(lock, kWaitSlice, [&] { return idle(); })) {
    if (!pump) continue;
    lock.unlock();
    pump();
    lock.lock();
  }
  // No thread holds anything: their hashes are this thread's to start afresh.
  for (auto& lane : lanes_) resetHash(*lane);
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
    return idle() && std::all_of(slots_.begin(), slots_.end(), [](const Slot& s) { return s.done; });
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

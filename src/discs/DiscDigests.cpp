#include "discs/DiscDigests.h"

#include <algorithm>

#include "discs/FileCopier.h"
#include "discs/FileErrors.h"
#include "util/Process.h"

namespace halvecor {

namespace {

// How often finish() hands the caller's thread back while it waits: the copier's pump interval.
constexpr std::chrono::milliseconds kWaitSlice{15};

// Bytes read per call to be hashed: small enough that they are still in the core's cache when the
// hash reads them, large enough that the calls cost nothing.
constexpr std::size_t kReadSize = std::size_t{128} << 10;

unsigned threadsFor(unsigned asked) {
  if (asked > 0) return asked;
  // Two files hashed at once keep up with a copy from the page cache; more readers of one disk at
  // once would only make it seek.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

}  // namespace

DiscDigests::DiscDigests(unsigned threads, ByteCount aheadBytes)
    : threadCount_(threadsFor(threads)), aheadBytes_(aheadBytes) {}

DiscDigests::~DiscDigests() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& later : later_) later->stop = true;
  }
  changed_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void DiscDigests::add(const Sha256Digest& digest) {
  slots_.push_back({digest, nullptr});
}

void DiscDigests::hashLater(const Path& source, ByteCount size) {
  auto later = std::make_unique<Later>();
  later->source = source;
  later->size = std::max<ByteCount>(size, 0);
  slots_.push_back({{}, later.get()});
  {
    const std::lock_guard lock(mutex_);
    pendingBytes_ += later->size;
    later_.push_back(std::move(later));
    // The threads start with the first file that needs them: a disc of small files starts none.
    while (threads_.size() < threadCount_) threads_.emplace_back([this] { loop(); });
  }
  changed_.notify_all();
}

void DiscDigests::copied(const FileStamp& stamp) {
  const std::lock_guard lock(mutex_);
  Later& later = *later_.back();
  later.copyStamp = stamp;
  later.copied = true;
}

void DiscDigests::withdrawLast() {
  slots_.pop_back();
  const std::lock_guard lock(mutex_);
  Later& later = *later_.back();
  later.withdrawn = true;
  later.stop = true;
  // A file no thread took is never hashed; one being hashed counts until its thread lets it go.
  if (!later.taken) pendingBytes_ -= later.size;
}

bool DiscDigests::hasRoom() const {
  const std::lock_guard lock(mutex_);
  return pendingBytes_ < aheadBytes_;
}

void DiscDigests::waitForChange(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout);
}

// Reads file from its start to its end and hashes it, opened as the copy opens a source (a link in the
// archive is followed, writers may share it). Fails, with the copy's texts, when the file cannot be
// opened or read, or when its size or last-write time moved while it was read; stops, with an error,
// when stop is set between two reads.
DiscDigests::Hash DiscDigests::hashSource(const Path& file, char* buffer, std::size_t bufferSize,
                                          const std::atomic<bool>& stop) {
  Hash result;
  ReadOnlyFile in(file, ReadOnlyFile::Links::Follow);
  const auto before = in.state() == ReadOnlyFile::State::Open ? in.stamp() : std::nullopt;
  if (!before) {
    result.error = cannotOpenText(file, in.reason());
    return result;
  }
  result.stamp = *before;
  try {
    Sha256 hash;
    ByteCount read = 0;
    for (;;) {
      if (stop.load(std::memory_order_relaxed)) {
        result.error = cannotReadText(file, "The check was stopped.");
        return result;
      }
      const auto n = in.read(buffer, bufferSize);
      if (n < 0) {
        result.error = cannotReadText(file, in.reason());
        return result;
      }
      if (n == 0) break;
      hash.update(buffer, static_cast<std::size_t>(n));
      read += n;
    }
    const auto after = in.stamp();
    if (!after) {
      result.error = cannotReadText(file, in.reason());
      return result;
    }
    if (read != before->size || !(*after == *before)) {
      result.error = changedWhileCopiedText(file);
      return result;
    }
    result.digest = hash.finish();
  } catch (const HashError& e) {
    result.error = cannotReadText(file, e.what());
  }
  return result;
}

void DiscDigests::loop() {
  lowerThisThreadsPriority();
  const auto buffer = std::make_unique<char[]>(kReadSize);
  std::unique_lock lock(mutex_);
  const auto nextFile = [&] {
    while (nextToHash_ < later_.size() && later_[nextToHash_]->withdrawn) ++nextToHash_;
    return nextToHash_ < later_.size();
  };
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || nextFile(); });
    if (stopping_) return;
    Later& later = *later_[nextToHash_++];
    later.taken = true;
    lock.unlock();
    // The file stays where it is until done is set: files are only dropped once none is in hand.
    Hash hash = hashSource(later.source, buffer.get(), kReadSize, later.stop);
    lock.lock();
    later.hash = std::move(hash);
    later.done = true;
    pendingBytes_ -= later.size;
    changed_.notify_all();
  }
}

// Every file in hand is let go, and the disc's list starts afresh. A read of a file in hand may take
// its time (a network share that stopped answering): pump, when given, is called while it ends.
void DiscDigests::clear(std::unique_lock<std::mutex>& lock, const std::function<void()>& pump) {
  for (auto& later : later_) later->stop = true;
  const auto noneInHand = [&] {
    return std::all_of(later_.begin(), later_.end(), [](const auto& l) { return !l->taken || l->done; });
  };
  while (!changed_.wait_for(lock, kWaitSlice, noneInHand)) {
    if (!pump) continue;
    lock.unlock();
    pump();
    lock.lock();
  }
  slots_.clear();
  later_.clear();
  nextToHash_ = 0;
  pendingBytes_ = 0;
}

void DiscDigests::stop(const std::function<void()>& pump) {
  std::unique_lock lock(mutex_);
  clear(lock, pump);
}

std::optional<std::vector<Sha256Digest>> DiscDigests::finish(const std::function<bool()>& keepWaiting) {
  std::unique_lock lock(mutex_);
  const auto allDone = [&] {
    return std::all_of(later_.begin(), later_.end(), [](const auto& l) { return l->done || l->withdrawn; });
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
    if (const Later* later = slot.later) {
      if (!later->hash.error.empty()) {
        failure = later->hash.error;
      } else if (!later->copied || !(later->copyStamp == later->hash.stamp)) {
        // The hash read other bytes than the copy: the source changed between the two.
        failure = changedWhileCopiedText(later->source);
      }
      if (!failure.empty()) break;
      digests.push_back(later->hash.digest);
    } else {
      digests.push_back(slot.digest);
    }
  }
  clear(lock, nullptr);
  if (!failure.empty()) throw CopyError(failure, false);
  return digests;
}

}  // namespace halvecor

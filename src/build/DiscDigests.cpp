#include "build/DiscDigests.h"

#include <algorithm>

#include "build/FileCopier.h"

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
    for (auto& entry : entries_) entry->stop = true;
  }
  changed_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void DiscDigests::add(const Sha256Digest& digest) {
  auto entry = std::make_unique<Entry>();
  entry->hashedHere = entry->copied = entry->done = true;
  entry->hash.digest = digest;
  const std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void DiscDigests::hashLater(const Path& source, ByteCount size) {
  auto entry = std::make_unique<Entry>();
  entry->source = source;
  entry->size = std::max<ByteCount>(size, 0);
  {
    const std::lock_guard lock(mutex_);
    pendingBytes_ += entry->size;
    entries_.push_back(std::move(entry));
    // The threads start with the first file that needs them: a disc of small files starts none.
    while (threads_.size() < threadCount_) threads_.emplace_back([this] { loop(); });
  }
  changed_.notify_all();
}

void DiscDigests::copied(const FileStamp& stamp) {
  const std::lock_guard lock(mutex_);
  Entry& entry = *entries_.back();
  entry.copyStamp = stamp;
  entry.copied = true;
}

void DiscDigests::withdrawLast() {
  const std::lock_guard lock(mutex_);
  Entry& entry = *entries_.back();
  entry.withdrawn = true;
  entry.stop = true;
  // A file no thread took is never hashed; one being hashed counts until its thread lets it go.
  if (!entry.taken) pendingBytes_ -= entry.size;
}

bool DiscDigests::hasRoom() const {
  const std::lock_guard lock(mutex_);
  return pendingBytes_ < aheadBytes_;
}

void DiscDigests::waitForChange(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout);
}

void DiscDigests::loop() {
  const auto buffer = std::make_unique<char[]>(kReadSize);
  std::unique_lock lock(mutex_);
  const auto nextFile = [&] {
    while (nextToHash_ < entries_.size() &&
           (entries_[nextToHash_]->hashedHere || entries_[nextToHash_]->withdrawn))
      ++nextToHash_;
    return nextToHash_ < entries_.size();
  };
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || nextFile(); });
    if (stopping_) return;
    Entry& entry = *entries_[nextToHash_++];
    entry.taken = true;
    lock.unlock();
    // The entry stays where it is until done is set: entries are only dropped once none is in hand.
    SourceHash hash = hashSourceFile(entry.source, buffer.get(), kReadSize, entry.stop);
    lock.lock();
    entry.hash = std::move(hash);
    entry.done = true;
    pendingBytes_ -= entry.size;
    changed_.notify_all();
  }
}

// Every file in hand is let go, and the list starts afresh.
void DiscDigests::clear(std::unique_lock<std::mutex>& lock) {
  for (auto& entry : entries_) entry->stop = true;
  changed_.wait(lock, [&] {
    return std::all_of(entries_.begin(), entries_.end(), [](const auto& e) { return !e->taken || e->done; });
  });
  entries_.clear();
  nextToHash_ = 0;
  pendingBytes_ = 0;
}

std::optional<std::vector<Sha256Digest>> DiscDigests::finish(const std::function<bool()>& keepWaiting) {
  std::unique_lock lock(mutex_);
  const auto allDone = [&] {
    return std::all_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->done || e->withdrawn; });
  };
  while (!changed_.wait_for(lock, kWaitSlice, allDone)) {
    lock.unlock();
    const bool keep = keepWaiting();
    lock.lock();
    if (!keep) {
      clear(lock);
      return std::nullopt;
    }
  }
  std::vector<Sha256Digest> digests;
  digests.reserve(entries_.size());
  std::string failure;
  for (const auto& entry : entries_) {
    if (entry->withdrawn) continue;
    if (!entry->hash.error.empty()) {
      failure = entry->hash.error;
    } else if (!entry->copied || !(entry->copyStamp == entry->hash.stamp)) {
      // The hash read other bytes than the copy: the source changed between the two.
      failure = changedWhileCopiedText(entry->source);
    }
    if (!failure.empty()) break;
    digests.push_back(entry->hash.digest);
  }
  clear(lock);
  if (!failure.empty()) throw CopyError(failure, false);
  return digests;
}

}  // namespace halvecor

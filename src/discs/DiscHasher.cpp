/*
 * Hashes the jobs on a pool of threads, largest first, each thread taking the next index from a
 * shared atomic counter and filling that job's state, reason and hex digest. The caller's thread
 * waits, checking cancellation and reporting progress every 100 ms from atomics the readers
 * update. A thrown error or a cancellation sets stop, which each reader checks between reads.
 */
#include "discs/DiscHasher.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "util/Sha256.h"

namespace halvecor {

namespace {

constexpr std::size_t kReadChunk = std::size_t{1} << 20;
constexpr std::chrono::milliseconds kProgressInterval{100};
// Marks a slot with no file in hand; as the largest index it loses every comparison in report.
constexpr std::size_t kIdle = std::numeric_limits<std::size_t>::max();

// What one reading thread has in hand, for the progress of the file being read.
struct Slot {
  std::atomic<std::size_t> job{kIdle};
  std::atomic<ByteCount> done{0};
};

void hashOne(HashJob& job, const DiscFiles& files, std::vector<char>& buffer, Slot& slot,
             std::atomic<ByteCount>& bytesDone, const std::atomic<bool>& stop) {
  const auto file = files.open(job.path);
  job.state = file->state();
  if (job.state != ReadOnlyFile::State::Open) {
    job.reason = file->reason();
    job.finished = true;
    return;
  }
  // A digest of its own: what a failed read left in one must never reach the next file's.
  Sha256 hash;
  for (;;) {
    // A stopped job keeps finished false and got empty.
    if (stop.load(std::memory_order_relaxed)) return;
    const auto n = file->read(buffer.data(), buffer.size());
    if (n < 0) {
      job.state = ReadOnlyFile::State::Failed;
      job.reason = file->reason();
      job.finished = true;
      return;
    }
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<std::size_t>(n));
    bytesDone.fetch_add(n, std::memory_order_relaxed);
    slot.done.fetch_add(n, std::memory_order_relaxed);
  }
  job.got = hexText(hash.finish());
  job.finished = true;
}

}  // namespace

bool hashFiles(std::vector<HashJob>& jobs, const DiscFiles& files, unsigned threads, const VerifyHooks& hooks,
               VerifyProgress& progress) {
  // Largest first, so the long reads start early; report relies on this too: the lowest index in
  // hand is the largest file.
  std::sort(jobs.begin(), jobs.end(), [](const HashJob& a, const HashJob& b) { return a.size > b.size; });
  // Never more threads than jobs, and at least one: 3 jobs with 8 asked start 3 threads.
  const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
  std::vector<Slot> slots(count);
  std::atomic<std::size_t> next{0};
  std::atomic<ByteCount> bytesDone{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = count;
  std::string failure;

  const auto work = [&](Slot& slot) {
    std::vector<char> buffer(kReadChunk);
    try {
      // Each index goes to one thread only; once stop is set no further file is taken.
      for (std::size_t i; !stop.load() && (i = next.fetch_add(1)) < jobs.size();) {
        slot.done = 0;
        slot.job = i;
        hashOne(jobs[i], files, buffer, slot, bytesDone, stop);
        slot.job = kIdle;
      }
    } catch (const std::exception& e) {
      const std::lock_guard lock(mutex);
      failure = e.what();
      stop = true;
    }
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_one();
  };

  // allBytesDone adds this call's bytes to those counted before it.
  const ByteCount before = progress.allBytesDone;
  const auto report = [&] {
    progress.bytesDone = bytesDone.load();
    progress.allBytesDone = before + progress.bytesDone;
    // The file shown is the largest in hand: the one a reader waits for.
    std::size_t shown = kIdle;
    ByteCount shownDone = 0;
    for (const auto& slot : slots) {
      const std::size_t job = slot.job.load();
      if (job < shown) {
        shown = job;
        shownDone = slot.done.load();
      }
    }
    progress.file = shown == kIdle ? std::string() : jobs[shown].name;
    progress.fileBytes = shown == kIdle ? 0 : jobs[shown].size;
    // Clamped since a file may grow past its listed size while read.
    progress.fileBytesDone = std::min(shownDone, progress.fileBytes);
    if (hooks.progress) hooks.progress(progress);
  };

  if (hooks.cancelled && hooks.cancelled()) return false;
  std::vector<std::thread> pool;
  for (auto& slot : slots) pool.emplace_back(work, std::ref(slot));
  {
    std::unique_lock lock(mutex);
    while (!finished.wait_for(lock, kProgressInterval, [&] { return running == 0; })) {
      lock.unlock();
      if (hooks.cancelled && hooks.cancelled()) stop = true;
      report();
      lock.lock();
    }
  }
  for (auto& thread : pool) thread.join();
  // Thrown only once every thread is joined, so none still touches jobs.
  if (!failure.empty()) throw std::runtime_error(failure);
  report();
  // Reaching here with stop set means a cancellation, as an error threw above.
  return !stop;
}

}  // namespace halvecor

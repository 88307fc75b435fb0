#include "discs/FileCopier.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "discs/CopyHash.h"
#include "discs/CopyJob.h"
#include "discs/DiscDigests.h"
#include "fileio/CopyWorker.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

// How long the caller's thread waits for the mover before it pumps the window again. Well under the
// 50 ms at which a window starts to feel sticky, and long enough that pumping costs nothing.
constexpr std::chrono::milliseconds kPumpInterval{15};

// A small copy that takes longer than this kept the window waiting too long.
constexpr std::chrono::milliseconds kSlowCopy{50};
constexpr int kSlowCopiesInARow = 3;
// The small files that then go to the helper before this thread tries again.
constexpr int kHelperTurnsOnSlowMedium = 1000;

constexpr std::string_view kPartialSuffix = ".halvecor-part";
// Longest file name most file systems take (bytes elsewhere, UTF-16 units on Windows).
constexpr std::size_t kMaxNameLength = 255;

// Raises a copy's end event once, whatever happens: raise() on the way out of a copy that got to its
// end, where an error of the event goes on to the caller; otherwise when an error leaves the copy,
// and then an error of the event is dropped so that the first one goes on.
class EndEvent {
 public:
  explicit EndEvent(CopyEvents& events) : events_(events) {}
  ~EndEvent() {
    if (raised_) return;
    try {
      events_.afterCopy();
    } catch (...) {
    }
  }
  EndEvent(const EndEvent&) = delete;
  EndEvent& operator=(const EndEvent&) = delete;
  void raise() {
    raised_ = true;
    events_.afterCopy();
  }

 private:
  CopyEvents& events_;
  bool raised_ = false;
};

// The one place a copy's failure becomes the error its caller sees.
void throwIfFailed(const CopyJob& job) {
  if (const auto& failure = job.failure()) throw CopyError(failure.text(), failure.outOfSpace());
}

}  // namespace

CopyFailure CopyFailure::of(Kind kind, const Path& path, SystemError code) {
  return {kind, path, code, systemReason(code)};
}

bool CopyFailure::outOfSpace() const {
  return (kind == Kind::Create || kind == Kind::Write) && isOutOfSpace(code);
}

std::string CopyFailure::text() const {
  switch (kind) {
    case Kind::None:
      break;
    case Kind::Open:
      return cannotOpenText(path, reason);
    case Kind::Read:
      return cannotReadText(path, reason);
    case Kind::Create:
    case Kind::Rename:
      return cannotCreateText(path, reason);
    case Kind::Write:
      return cannotWriteText(path, reason);
    case Kind::Changed:
      return changedWhileCopiedText(path);
    case Kind::Abandoned:
      return "The copy was abandoned.";
  }
  return {};
}

void CopyJob::opened(ByteCount size) {
  // No wake-up: the caller learns of the open at its next look, so a small file costs it one wake-up.
  std::lock_guard lock(mutex_);
  opened_ = true;
  size_ = size;
}

void CopyJob::finish(CopyFailure failure) {
  // Notified under the lock: once the caller sees done it may destroy the job at once.
  std::lock_guard lock(mutex_);
  failure_ = std::move(failure);
  done_ = true;
  changed_.notify_one();
}

void CopyJob::waitUntilDone() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_; });
}

CopyJob::Snapshot CopyJob::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return done_; });
  return {opened_, size_, bytes_.load(std::memory_order_relaxed), done_};
}

namespace {

// ".<pid>-<random>-<n>": the pid and the random part are made once per process, so a name costs a
// counter step and no call to the system.
std::string ownerTag() {
  static const std::string processPart = [] {
    std::random_device entropy;
    // The clock too, where a random device might repeat itself from one process to the next.
    const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    char random[17];
    std::snprintf(random, sizeof random, "%08x%08x", entropy() ^ now, entropy());
    std::string part = ".";
    part += processIdText();
    part += '-';
    part += random;
    part += '-';
    return part;
  }();
  static std::atomic<unsigned long long> calls{0};
  return processPart + std::to_string(calls.fetch_add(1, std::memory_order_relaxed));
}

}  // namespace

Path partialCopyPath(const Path& destination) {
  const auto name = destination.filename().native();
  using Char = Path::value_type;
  const std::string tag = ownerTag();
  std::basic_string<Char> suffix(tag.begin(), tag.end());
  suffix.append(kPartialSuffix.begin(), kPartialSuffix.end());
  std::basic_string<Char> partial = Char('.') + name + suffix;
  if (partial.size() > kMaxNameLength) {
    // Too long to decorate: a name made from a hash of the destination's name stays unique enough in
    // one folder, and the copy is renamed at once anyway.
    const auto hash = std::hash<std::basic_string<Char>>{}(name);
    const auto digits = std::to_string(hash);
    partial = Char('.') + std::basic_string<Char>(digits.begin(), digits.end()) + suffix;
  }
  return destination.parent_path() / partial;
}

bool isPartialCopyName(const Path& name) {
  const auto& native = name.native();
  const std::basic_string_view<Path::value_type> text(native);
  if (text.size() <= kPartialSuffix.size() || text.front() != '.') return false;
  return std::equal(kPartialSuffix.begin(), kPartialSuffix.end(),
                    text.end() - static_cast<std::ptrdiff_t>(kPartialSuffix.size()));
}

SystemError createCopyFile(const Path& destination, const CopyJob& job, Path& written, NativeFile& file) {
  written = destination;
  SystemError error = job.files->createFile(At(job.destinationFolder, destination), file);
  // A partial name taken all the same belongs to another copy, living or dead, and is neither opened
  // nor removed: another one is drawn.
  for (int attempt = 0; attempt < 8 && isAlreadyThere(error); ++attempt) {
    written = partialCopyPath(destination);
    error = job.files->createFile(At(job.destinationFolder, written), file);
  }
  return error;
}

CopyFailure finishDigest(CopyJob& job, const Path& source) {
  if (!job.hash) return {};
  try {
    job.digest = job.hash->finish();
  } catch (const HashError& e) {
    return CopyFailure::because(CopyFailure::Kind::Read, source, e.what());
  }
  return {};
}

CopyFailure giveCopyItsName(const Path& written, const Path& destination, const CopyJob& job) {
  if (job.abandoned()) return CopyFailure::abandoned();
  if (written == destination) return {};
  if (const SystemError error =
          job.files->rename(At(job.destinationFolder, written), At(job.destinationFolder, destination)))
    return CopyFailure::of(CopyFailure::Kind::Rename, destination, error);
  return {};
}

namespace {

// The mover's part of a copy, on whichever thread moves the bytes: the job ends with the copy's
// failure, none on success, whatever happens.
void moveBytes(const Path& source, const Path& destination, CopyJob& job) {
  CopyFailure failure;
  try {
    failure = copyFileContents(source, destination, job);
  } catch (const std::exception& e) {
    failure = CopyFailure::because(CopyFailure::Kind::Write, destination, e.what());
  }
  job.finish(std::move(failure));
}

}  // namespace

FileCopier::FileCopier() = default;
FileCopier::~FileCopier() = default;

void FileCopier::prepare(CopyJob& job, bool hashHere) {
  job.files = files_;
  job.flushEachCopy = flushEachCopy_;
  job.destinationFolder = destinationFolder_;
  if (!hashHere) return;
  if (!hash_) hash_ = std::make_unique<CopyHash>();
  hash_->start();
  job.hash = hash_.get();
}

void FileCopier::copy(const Path& source, const At& at, CopyEvents& events, ByteCount expectedSize,
                      DiscDigests* digests) {
  const Path& destination = at.path;
  destinationFolder_ = at.in;
  if (!hashedByItsCopy(expectedSize)) {
    copyOnHelper(source, destination, events, digests, false);
    return;
  }
  if (helperTurns_ > 0) {
    --helperTurns_;
    copyOnHelper(source, destination, events, digests, digests != nullptr);
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  copyHere(source, destination, events, digests);
  // One slow copy may be a busy machine that gave the thread no turn; several in a row are a slow
  // medium (a network share, a disk waking up), whose waits the window must not share.
  if (std::chrono::steady_clock::now() - start <= kSlowCopy) {
    slowInARow_ = 0;
  } else if (++slowInARow_ >= kSlowCopiesInARow) {
    slowInARow_ = 0;
    helperTurns_ = kHelperTurnsOnSlowMedium;
  }
}

// The bytes are in place (or the copy failed) before the events are raised, in their usual order,
// with the one pump between the open event and the end event where the operator's Cancel sees a
// copy in progress.
void FileCopier::copyHere(const Path& source, const Path& destination, CopyEvents& events,
                          DiscDigests* digests) {
  CopyJob job;
  prepare(job, digests != nullptr);
  moveBytes(source, destination, job);
  EndEvent end(events);
  const auto now = job.wait(std::chrono::milliseconds{0});
  if (now.opened) {
    events.beforeOpen(now.size);
    events.progress(now.bytesCopied);
  }
  events.pump();
  end.raise();
  throwIfFailed(job);
  if (digests) digests->add(job.digest);
}

// The bytes move on a helper thread; this thread raises the events and pumps the window at least
// every kPumpInterval, also while a read or a write blocks, or while the copy waits for the hashes to
// catch up. Every file gets at least one pump between its open event and its end event, where the
// operator's Cancel sees a copy in progress.
void FileCopier::copyOnHelper(const Path& source, const Path& destination, CopyEvents& events,
                              DiscDigests* digests, bool hashHere) {
  // A source that is there is announced before the helper opens it and before the first pump, so a
  // Cancel in that pump finds the copy in progress however long the open takes. One the size cannot
  // be had of here is announced when the helper has opened it.
  bool openSeen = false;
  CopyJob job;
  EndEvent end(events);
  {
    std::error_code ec;
    const auto size = std::filesystem::file_size(source, ec);
    if (!ec) {
      openSeen = true;
      // The size the events were given is the one the copy must find.
      job.announcedSize = static_cast<ByteCount>(size);
      events.beforeOpen(static_cast<ByteCount>(size));
    }
  }
  DiscDigests* const hashLater = hashHere ? nullptr : digests;
  // Until the copy is whole, the file's digest is no digest.
  bool hashing = false;
  const auto endHashing = [&](bool whole) {
    if (!hashing) return;
    hashing = false;
    if (whole)
      hashLater->copied(job.sourceStamp);
    else
      hashLater->withdrawLast();
  };
  if (!worker_) worker_ = std::make_unique<CopyWorker>();
  prepare(job, hashHere && digests);
  bool started = false;
  ByteCount reported = -1;
  try {
    if (hashLater) {
      // The copy runs ahead of the hashes no further than they allow, so their reads still find the
      // bytes in the page cache.
      while (!hashLater->hasRoom()) {
        hashLater->waitForChange(kPumpInterval);
        events.pump();
      }
      // A size not known here counts as nothing ahead.
      hashLater->hashLater(source, job.announcedSize);
      hashing = true;
    }
    // While the hashes work, they want the cores more than the helper wants a quicker start.
    worker_->run([&] { moveBytes(source, destination, job); }, /*watchForNext=*/!hashLater);
    started = true;
    for (;;) {
      const auto now = job.wait(kPumpInterval);
      if (now.opened && !openSeen) {
        openSeen = true;
        events.beforeOpen(now.size);
      }
      if (openSeen && now.bytesCopied != reported) {
        reported = now.bytesCopied;
        events.progress(reported);
      }
      events.pump();
      if (now.done) break;
    }
  } catch (...) {
    // An event of the caller failed: give the copy up (the mover removes its partial file) and let
    // the caller's error go on; the end event follows as the copy's contract says.
    if (started) {
      job.abandon();
      job.waitUntilDone();
    }
    endHashing(false);
    throw;
  }
  endHashing(!job.failure());
  end.raise();
  throwIfFailed(job);
  if (hashHere && digests) digests->add(job.digest);
}

}  // namespace halvecor

/*
 * Checks disc folders against their manifests and picks out which folders under a path are discs.
 * For each disc, verifyDiscs reads and parses the manifest and lists every file present. It then
 * pairs each manifest entry with a present file and hashes those files on a pool of threads,
 * largest first. Findings come out in a fixed order: bad manifest lines, folders that cannot be
 * listed, findings of listed files by manifest line, and then unlisted files by name. Progress and
 * cancellation go through the caller's hooks, polled from the caller's thread between waits.
 */
#include "build/DiscVerifier.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "build/Autorun.h"
#include "build/DiscMark.h"
#include "build/Manifest.h"
#include "build/ReadOnlyFile.h"
#include "build/TargetLock.h"
#include "util/Sha256.h"

namespace halvecor {

namespace fs = std::filesystem;

namespace {

// Each hashing thread reads through one buffer of this size, 1 MiB.
constexpr std::size_t kReadChunk = std::size_t{1} << 20;
// How often the caller's thread wakes to poll cancellation and report progress while a disc is
// hashed.
constexpr std::chrono::milliseconds kProgressInterval{100};

// A name as the manifest writes it, so a line break in a name cannot break the report's lines.
std::string shownName(const std::string& name) {
  // The name is passed with an empty digest, and the text after the first two spaces is kept
  // without the line's last character. For example, a line of two spaces, a.txt and one closing
  // character is 8 long, so start is 2 and 5 characters are kept: a.txt.
  const std::string line = manifest::line({}, name);
  const auto start = line.find("  ") + 2;
  return line.substr(start, line.size() - start - 1);
}

bool isDiscName(const std::string& name) {
  // "yyyymmdd to yyyymmdd"
  if (name.size() != 20 || name.substr(8, 4) != " to ") return false;
  return std::all_of(name.begin(), name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
         std::all_of(name.begin() + 12, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isDisc(const Path& folder) {
  std::error_code ignored;
  // A folder is a disc when it holds a manifest or an autorun file, or has a disc name. Any error
  // from exists counts as absent.
  return fs::exists(folder / Path(manifest::kFileName), ignored) ||
         fs::exists(folder / Path(autorun::kFileName), ignored) || isDiscName(pathText(folder.filename()));
}

// What the listing keeps of a present file: its size, used for the hashing order and the progress
// total.
struct Listed {
  ByteCount size = 0;
};

// Every file under disc, by its manifest name. Folders that cannot be listed become findings.
void listFiles(const Path& disc, const Path& relative, std::unordered_map<std::string, Listed>& files,
               std::vector<VerifyFinding>& findings) {
  std::error_code error;
  fs::directory_iterator it(disc / relative, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    // symlink_status does not follow links, so a link to a folder is recorded as a file of size 0
    // rather than descended into.
    const auto status = it->symlink_status(error);
    if (error) break;
    const Path name = relative / it->path().filename();
    if (fs::is_directory(status)) {
      listFiles(disc, name, files, findings);
    } else {
      std::error_code sizeError;
      // Files that are not regular, and files whose size cannot be read, are recorded with size 0,
      // and the listing goes on.
      const auto size = fs::is_regular_file(status) ? it->file_size(sizeError) : 0;
      files[manifest::relativeName(name)] = {sizeError ? 0 : static_cast<ByteCount>(size)};
    }
  }
  // On an error, the entries already recorded stay and the rest of this folder is skipped. A
  // sub-folder's own errors are reported by its recursive call.
  if (error)
    findings.push_back({VerifyFinding::Kind::Unlistable, pathText(disc / relative), error.message()});
}

// The manifest's text, or a finding that says why there is none to follow.
std::optional<std::string> readManifest(const Path& disc, std::vector<VerifyFinding>& findings) {
  ReadOnlyFile file(disc / Path(manifest::kFileName));
  if (file.state() == ReadOnlyFile::State::Missing) {
    findings.push_back({VerifyFinding::Kind::NoManifest, {}, {}});
    return std::nullopt;
  }
  const auto bad = [&](std::string reason) {
    findings.push_back(
        {VerifyFinding::Kind::BadManifest, std::string(manifest::kFileName), std::move(reason)});
    return std::nullopt;
  };
  if (file.state() == ReadOnlyFile::State::Failed) return bad(file.reason());
  const auto tooLarge = "larger than " + std::to_string(manifest::kMaxBytes >> 20) + " MB: not a manifest";
  if (file.size() > manifest::kMaxBytes) return bad(tooLarge);
  // The buffer starts at the opened size, and the loop reads until read returns 0, so a file that
  // shrank is cut to the bytes actually read.
  std::string text(static_cast<std::size_t>(file.size()), '\0');
  std::size_t got = 0;
  for (;;) {
    // The buffer grows to twice its size plus 4096, capped at kMaxBytes. An empty file goes from 0
    // to 4096 on the first pass, read returns 0, and the text is cut back to 0.
    if (got == text.size()) {
      // Grown since it was opened.
      if (text.size() >= static_cast<std::size_t>(manifest::kMaxBytes)) return bad(tooLarge);
      text.resize(
          std::min<std::size_t>(text.size() * 2 + 4096, static_cast<std::size_t>(manifest::kMaxBytes)));
    }
    const auto n = file.read(text.data() + got, text.size() - got);
    if (n < 0) return bad(file.reason());
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

// entry points into the parsed manifest, which must outlive the job. state stays Open with an
// empty digest when hashing is stopped partway.
struct HashJob {
  const manifest::Entry* entry = nullptr;
  Path path;
  ByteCount size = 0;
  // Results.
  ReadOnlyFile::State state = ReadOnlyFile::State::Open;
  std::string reason;
  std::string digest;
};

// The buffer and the Sha256 belong to the calling thread. bytesDone grows chunk by chunk, so
// progress moves within a large file. Stop is checked before each read.
void hashOne(HashJob& job, std::vector<char>& buffer, Sha256& hash, std::atomic<ByteCount>& bytesDone,
             const std::atomic<bool>& stop) {
  ReadOnlyFile file(job.path);
  job.state = file.state();
  if (job.state != ReadOnlyFile::State::Open) {
    job.reason = file.reason();
    return;
  }
  for (;;) {
    if (stop.load(std::memory_order_relaxed)) return;
    const auto n = file.read(buffer.data(), buffer.size());
    if (n < 0) {
      job.state = ReadOnlyFile::State::Failed;
      job.reason = file.reason();
      return;
    }
    if (n == 0) break;
    hash.update(buffer.data(), static_cast<std::size_t>(n));
    bytesDone.fetch_add(n, std::memory_order_relaxed);
  }
  job.digest = hexText(hash.finish());
}

// Hashes the jobs on threads, the largest first so one large file does not start last; reports the
// progress from the caller's thread.
bool hashAll(std::vector<HashJob>& jobs, unsigned threads, const VerifyHooks& hooks,
             VerifyProgress progress) {
  std::sort(jobs.begin(), jobs.end(), [](const HashJob& a, const HashJob& b) { return a.size > b.size; });
  std::atomic<std::size_t> next{0};
  std::atomic<ByteCount> bytesDone{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable finished;
  unsigned running = 0;
  std::string failure;

  // Each thread claims job indexes from next until they run out or stop is set. An exception
  // stores its text and sets stop, so the other threads quit at their next check. running is
  // lowered on both paths, which is what ends the caller's wait.
  const auto work = [&] {
    std::vector<char> buffer(kReadChunk);
    try {
      Sha256 hash;
      for (std::size_t i; !stop.load() && (i = next.fetch_add(1)) < jobs.size();)
        hashOne(jobs[i], buffer, hash, bytesDone, stop);
    } catch (const std::exception& e) {
      const std::lock_guard lock(mutex);
      failure = e.what();
      stop = true;
    }
    const std::lock_guard lock(mutex);
    --running;
    finished.notify_one();
  };

  // A cancel seen before any thread starts returns false with nothing hashed.
  if (hooks.cancelled && hooks.cancelled()) return false;
  // For example, threads 8 and 3 jobs gives 3 threads. No jobs still gives 1 thread, which finds
  // no work at once.
  const unsigned count = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
  std::vector<std::thread> pool;
  // running is set before any thread starts, so a thread that finishes early cannot lower it below
  // its true count.
  running = count;
  for (unsigned t = 0; t < count; ++t) pool.emplace_back(work);
  {
    std::unique_lock lock(mutex);
    // The body runs only when a wait times out, so a disc hashed within the first interval gets no
    // progress call. The lock is released around the hooks, so finishing threads are not held up
    // by them.
    while (!finished.wait_for(lock, kProgressInterval, [&] { return running == 0; })) {
      lock.unlock();
      if (hooks.cancelled && hooks.cancelled()) stop = true;
      progress.bytesDone = bytesDone.load();
      if (hooks.progress) hooks.progress(progress);
      lock.lock();
    }
  }
  for (auto& thread : pool) thread.join();
  // A thread's failure is raised only after every thread has been joined, with the text of the
  // last worker that stored one.
  if (!failure.empty()) throw std::runtime_error(failure);
  // Without a failure, stop is set only by cancellation, so false means cancelled.
  return !stop;
}

}  // namespace

std::string findingText(const VerifyFinding& f) {
  // The return after the switch is reached only for a value outside the enum. BadLine's subject is
  // a line number and is shown as it stands.
  switch (f.kind) {
    case VerifyFinding::Kind::Changed:
      return "changed: " + shownName(f.subject);
    case VerifyFinding::Kind::Missing:
      return "missing: " + shownName(f.subject);
    case VerifyFinding::Kind::NotListed:
      return "not listed: " + shownName(f.subject);
    case VerifyFinding::Kind::Unreadable:
      return "cannot read: " + shownName(f.subject) + ": " + f.detail;
    case VerifyFinding::Kind::BadLine:
      return std::string(manifest::kFileName) + " line " + f.subject + ": " + f.detail;
    case VerifyFinding::Kind::NoManifest:
      return "no manifest: the disc was not finished";
    case VerifyFinding::Kind::Unfinished:
      return "unfinished: the disc is still marked as being made";
    case VerifyFinding::Kind::BadManifest:
      return "cannot read " + f.subject + ": " + f.detail;
    case VerifyFinding::Kind::Unlistable:
      return "cannot list folder \"" + f.subject + "\": " + f.detail;
  }
  return {};
}

std::vector<Path> discFoldersIn(const Path& path) {
  std::error_code error;
  // The path itself is returned when it is not a folder, cannot be tested as one, or is a disc
  // itself.
  if (!fs::is_directory(path, error) || isDisc(path)) return {path};
  std::vector<Path> discs;
  for (fs::directory_iterator it(path, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const Path folder = it->path();
    std::error_code ignored;
    if (pathText(folder.filename()).starts_with(".") || !it->is_directory(ignored)) continue;
    if (isDisc(folder)) discs.push_back(folder);
  }
  // On a listing error, any discs already found are dropped too, and the path is returned alone so
  // that its check reports the problem.
  if (error || discs.empty()) return {path};
  std::sort(discs.begin(), discs.end());
  return discs;
}

std::vector<DiscVerdict> verifyDiscs(const std::vector<Path>& discs, const VerifyHooks& hooks) {
  // hardware_concurrency may report 0, hence the floor of 1.
  const unsigned threads =
      hooks.threads > 0 ? hooks.threads : std::max(1u, std::thread::hardware_concurrency());
  std::vector<DiscVerdict> verdicts;
  for (std::size_t d = 0; d < discs.size(); ++d) {
    DiscVerdict verdict;
    verdict.folder = discs[d];
    auto& findings = verdict.findings;
    std::error_code error;
    if (!fs::is_directory(verdict.folder, error)) {
      findings.push_back({VerifyFinding::Kind::Unlistable, pathText(verdict.folder),
                          error ? error.message() : "not a folder"});
    } else if (isBeingMade(verdict.folder)) {
      // Cut short, or being made now: a manifest there may be an old one its new files replace.
      findings.push_back({VerifyFinding::Kind::Unfinished, {}, {}});
    } else if (const auto text = readManifest(verdict.folder, findings)) {
      const auto parsed = manifest::parse(*text);
      for (const auto& e : parsed.errors)
        findings.push_back({VerifyFinding::Kind::BadLine, std::to_string(e.lineNumber), e.reason});
      std::unordered_map<std::string, Listed> present;
      listFiles(verdict.folder, {}, present, findings);

      std::vector<HashJob> jobs;
      // Findings of listed files, by line, so they come in the manifest's order.
      std::vector<std::pair<std::size_t, VerifyFinding>> byLine;
      VerifyProgress progress{d + 1, discs.size(), verdict.folder, 0, 0};
      for (const auto& entry : parsed.entries) {
        const auto found = present.find(entry.name);
        // A matched name is erased from present. A name listed twice is therefore Missing on its
        // second line, and whatever remains in present afterwards is files that no entry names.
        if (found == present.end()) {
          byLine.push_back({entry.lineNumber, {VerifyFinding::Kind::Missing, entry.name, {}}});
          continue;
        }
        HashJob job;
        job.entry = &entry;
        job.path = verdict.folder / *manifest::pathOf(entry.name);
        job.size = found->second.size;
        jobs.push_back(std::move(job));
        progress.bytesTotal += found->second.size;
        present.erase(found);
      }
      // On cancellation only the findings gathered before hashing are kept (bad lines, unlistable
      // folders). The verdict is marked incomplete, and no later disc gets a verdict.
      if (!hashAll(jobs, threads, hooks, progress)) {
        verdict.complete = false;
        if (hooks.discDone) hooks.discDone(verdict);
        verdicts.push_back(std::move(verdict));
        break;
      }
      for (const auto& job : jobs) {
        // Every job is counted, including those found missing or unreadable, and the bytes counted
        // are the listed sizes.
        ++verdict.filesChecked;
        verdict.bytesChecked += job.size;
        const auto line = job.entry->lineNumber;
        // A listed file can vanish between the listing and its opening.
        if (job.state == ReadOnlyFile::State::Missing)
          byLine.push_back({line, {VerifyFinding::Kind::Missing, job.entry->name, {}}});
        else if (job.state == ReadOnlyFile::State::Failed)
          byLine.push_back({line, {VerifyFinding::Kind::Unreadable, job.entry->name, job.reason}});
        else if (job.digest != job.entry->digest)
          byLine.push_back({line, {VerifyFinding::Kind::Changed, job.entry->name, {}}});
      }
      // The sort is stable, so findings on the same line keep the order they were added in.
      std::stable_sort(byLine.begin(), byLine.end(),
                       [](const auto& a, const auto& b) { return a.first < b.first; });
      for (auto& [line, finding] : byLine) findings.push_back(std::move(finding));
      std::vector<std::string> extra;
      // The manifest, autorun, being-made mark and target lock files are expected on a disc and
      // are not reported. The rest is sorted because the map's order is arbitrary.
      for (const auto& [name, listed] : present)
        if (name != manifest::kFileName && name != autorun::kFileName && name != kBeingMadeName &&
            name != kTargetLockName)
          extra.push_back(name);
      std::sort(extra.begin(), extra.end());
      for (auto& name : extra) findings.push_back({VerifyFinding::Kind::NotListed, std::move(name), {}});
    }
    if (hooks.discDone) hooks.discDone(verdict);
    verdicts.push_back(std::move(verdict));
  }
  return verdicts;
}

}  // namespace halvecor

/*
 * Finds the disc folders under a path and verifies them in two passes that share one
 * VerifyProgress: surveyDisc looks over every disc first, so allBytesTotal covers all of them,
 * then hashFiles reads each disc's jobs and verdictOf turns survey and read into findings. A
 * verdict lists disc-wide findings first, then those of listed files by manifest line, then
 * unlisted entries. Each verdict reaches hooks.discDone as it is made, and a cancel ends the run
 * with an incomplete verdict for the disc it hit.
 */
#include "discs/DiscVerifier.h"

#include <algorithm>
#include <thread>

#include "discs/Autorun.h"
#include "discs/DiscHasher.h"
#include "discs/DiscSurvey.h"
#include "discs/Manifest.h"

namespace halvecor {

namespace {

using Kind = VerifyFinding::Kind;

// A disc: named as one, or holding a manifest or a label file at its root.
bool isDisc(const Path& folder, const DiscListing& listing, const DiscFiles& files) {
  if (isDiscName(pathText(lastName(folder)))) return true;
  const NameRules rules = files.nameRules(folder);
  const auto manifestKey = nameKey(manifest::kFileName, rules);
  const auto autorunKey = nameKey(autorun::kFileName, rules);
  // Names are compared through nameKey under the folder's own rules, as surveyDisc compares them.
  return std::any_of(listing.entries.begin(), listing.entries.end(), [&](const DiscEntry& entry) {
    const auto key = nameKey(pathText(entry.name), rules);
    return key == manifestKey || key == autorunKey;
  });
}

// The verdict of a disc whose files have been read (all of them when complete).
DiscVerdict verdictOf(const Path& disc, DiscSurvey& survey, bool complete) {
  DiscVerdict verdict;
  verdict.folder = disc;
  verdict.complete = complete;
  verdict.findings = std::move(survey.general);
  auto& byLine = survey.byLine;
  for (auto& job : survey.jobs) {
    // A file a cancel left unread is neither counted nor judged.
    if (!job.finished) continue;
    ++verdict.filesChecked;
    verdict.bytesChecked += job.size;
    if (job.state == ReadOnlyFile::State::Missing)
      byLine.push_back({job.line, {Kind::Missing, std::move(job.name), {}}});
    else if (job.state == ReadOnlyFile::State::Link)
      byLine.push_back({job.line, {Kind::Link, std::move(job.name), {}}});
    else if (job.state == ReadOnlyFile::State::Failed)
      byLine.push_back({job.line, {Kind::Unreadable, std::move(job.name), std::move(job.reason)}});
    else if (job.got != job.digest)
      byLine.push_back({job.line, {Kind::Changed, std::move(job.name), {}}});
  }
  // Stable, so findings of one line keep their order: those from the survey come before those from
  // the read.
  std::stable_sort(byLine.begin(), byLine.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [line, finding] : byLine) verdict.findings.push_back(std::move(finding));
  for (auto& finding : survey.unlisted) verdict.findings.push_back(std::move(finding));
  return verdict;
}

}  // namespace

DiscFolders findDiscFolders(const Path& path, const DiscFiles& files) {
  const DiscListing listing = files.list(path);
  // A path that cannot be listed, or is a disc itself, is the only disc; its survey then reports
  // the listing failure.
  if (!listing.failure.empty() || isDisc(path, listing, files)) return {{path}, {}};
  DiscFolders found;
  for (const auto& entry : listing.entries) {
    if (pathText(entry.name).starts_with(".")) continue;
    const Path folder = path / entry.name;
    if (entry.kind == DiscEntry::Kind::Link) {
      found.passedOver.push_back({folder, PassedOver::Why::Link});
      continue;
    }
    if (entry.kind != DiscEntry::Kind::Folder) continue;
    const DiscListing inside = files.list(folder);
    // A folder that cannot be listed counts as a disc only when it is named as one.
    if (inside.failure.empty() ? isDisc(folder, inside, files) : isDiscName(pathText(entry.name)))
      found.discs.push_back(folder);
    else
      found.passedOver.push_back({folder, PassedOver::Why::NotADisc});
  }
  // With no disc found below it, the path itself is verified and what was passed over is dropped.
  if (found.discs.empty()) return {{path}, {}};
  std::sort(found.discs.begin(), found.discs.end());
  std::sort(found.passedOver.begin(), found.passedOver.end(),
            [](const PassedOver& a, const PassedOver& b) { return a.path < b.path; });
  return found;
}

std::vector<Path> discFoldersIn(const Path& path, const DiscFiles& files) {
  return findDiscFolders(path, files).discs;
}

std::vector<DiscVerdict> verifyDiscs(const std::vector<Path>& discs, const VerifyHooks& hooks,
                                     const DiscFiles& files) {
  // A count of 0 asks for the hardware's, at least 1 since hardware_concurrency may give 0.
  const unsigned threads =
      hooks.threads > 0 ? hooks.threads : std::max(1u, std::thread::hardware_concurrency());
  const auto cancelled = [&] { return hooks.cancelled && hooks.cancelled(); };
  std::vector<DiscVerdict> verdicts;
  const auto done = [&](DiscVerdict verdict) {
    if (hooks.discDone) hooks.discDone(verdict);
    verdicts.push_back(std::move(verdict));
  };

  // Every disc looked over first, so the progress knows the bytes of all.
  VerifyProgress progress;
  progress.discs = discs.size();
  std::vector<DiscSurvey> surveys;
  for (std::size_t d = 0; d < discs.size(); ++d) {
    progress.disc = d + 1;
    progress.folder = discs[d];
    if (hooks.progress) hooks.progress(progress);
    // A cancel while looking over gives this disc an empty, incomplete verdict, and the discs
    // already looked over get none.
    if (cancelled()) {
      DiscSurvey none;
      done(verdictOf(discs[d], none, false));
      return verdicts;
    }
    surveys.push_back(surveyDisc(discs[d], files));
    progress.allBytesTotal += surveys.back().bytes;
  }

  for (std::size_t d = 0; d < discs.size(); ++d) {
    auto& survey = surveys[d];
    progress.disc = d + 1;
    progress.folder = discs[d];
    progress.bytesDone = 0;
    progress.bytesTotal = survey.bytes;
    const ByteCount before = progress.allBytesDone;
    const bool complete = hashFiles(survey.jobs, files, threads, hooks, progress);
    // Set from the disc's start, so the total does not depend on what hashFiles counted.
    progress.allBytesDone = before + survey.bytes;
    done(verdictOf(discs[d], survey, complete));
    survey = {};
    // Discs after a cancel get no verdict.
    if (!complete) break;
  }
  return verdicts;
}

}  // namespace halvecor

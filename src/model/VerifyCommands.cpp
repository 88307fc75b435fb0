#include <algorithm>
#include <string>
#include <vector>

#include "discs/DiscVerifier.h"
#include "model/MainModel.h"
#include "model/VerifyText.h"

namespace halvecor {

namespace {

// Marks the check as the command running until it has unwound, whichever way it ends: the window
// keeps Start, Preview and Verify Disc disabled meanwhile, so nothing begins inside one of its pumps.
class ActiveCheck {
 public:
  explicit ActiveCheck(RunState& run) : run_(run) { run_.RunActive = run_.Verifying = true; }
  ~ActiveCheck() { run_.RunActive = run_.Verifying = false; }
  ActiveCheck(const ActiveCheck&) = delete;
  ActiveCheck& operator=(const ActiveCheck&) = delete;

 private:
  RunState& run_;
};

double percentOf(ByteCount done, ByteCount total) {
  return static_cast<double>(done) / static_cast<double>(total) * 100.0;
}

}  // namespace

VerifyEnd MainModel::BtnVerifyClick(const std::optional<Path>& chosen) {
  if (Run.RunActive || !chosen || chosen->empty()) return VerifyEnd::NotStarted;
  RunView& view = s_.view;
  std::vector<DiscVerdict> verdicts;
  std::vector<PassedOver> passedOver;
  {
    Run.Cancelled = false;
    const ActiveCheck active(Run);
    EnableControls(false);
    view.setStatusBar("");
    view.setFileProgress(0);
    view.setTotalProgress(0);

    std::size_t shownDisc = 0;
    VerifyHooks hooks;
    // Once cancelled, the window is the operator's again: the check only unwinds.
    hooks.progress = [&](const VerifyProgress& p) {
      if (Run.Cancelled) return;
      if (p.disc != shownDisc) {
        shownDisc = p.disc;
        view.setStatusLine(verifyStatusText(p));
      }
      // Between files the file bar stays where the last one left it.
      if (p.fileBytes > 0) view.setFileProgress(percentOf(p.fileBytesDone, p.fileBytes));
      if (p.allBytesTotal > 0) view.setTotalProgress(percentOf(p.allBytesDone, p.allBytesTotal));
      view.pump();
    };
    hooks.cancelled = [this] { return Run.Cancelled; };
    try {
      DiscFolders found = findDiscFolders(*chosen);
      passedOver = std::move(found.passedOver);
      verdicts = verifyDiscs(found.discs, hooks);
    } catch (...) {
      // A check that could not go on has nothing to hold the window for.
      if (!Run.Cancelled) EnableControls(true);
      throw;
    }
  }

  const VerifyEnd end = checkEnd(verdicts, Run.Cancelled);
  if (end == VerifyEnd::Cancelled) {
    view.setWaitCursor(false);
    view.setStatusLine("Cancelled");
    return end;
  }
  EnableControls(true);
  std::vector<std::string> lines;
  for (const auto& passed : passedOver) lines.push_back(passedOverText(passed));
  const auto notWhole = static_cast<std::size_t>(
      std::count_if(verdicts.begin(), verdicts.end(), [](const DiscVerdict& v) { return !v.whole(); }));
  for (const auto& verdict : verdicts)
    for (auto& line : verdictLines(verdict)) lines.push_back(std::move(line));
  const std::string summary = verifySummaryText(verdicts.size(), notWhole);
  lines.push_back(summary);
  view.setStatusBar(summary);
  view.showVerifyResult(lines);
  return end;
}

}  // namespace halvecor

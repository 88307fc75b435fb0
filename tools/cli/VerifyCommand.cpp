#include "cli/VerifyCommand.h"

#include <string>

#include "cli/ExitStatus.h"
#include "cli/Interrupt.h"
#include "cli/Printable.h"
#include "common/UsageError.h"
#include "discs/DiscVerifier.h"
#include "model/VerifyText.h"

namespace halvecor::tools {

namespace {

// One line redrawn in place on a terminal; nothing elsewhere, where a log wants the verdicts only.
class ProgressLine {
 public:
  ProgressLine(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}
  void show(const VerifyProgress& p) {
    if (!terminal_) return;
    const int percent = p.bytesTotal > 0 ? static_cast<int>(p.bytesDone * 100 / p.bytesTotal) : 0;
    std::string text = "Checking disc " + std::to_string(p.disc) + " of " + std::to_string(p.discs) + "  " +
                       std::to_string(percent) + "%  " + printable(pathText(p.folder.filename()));
    if (text.size() < drawn_) text += std::string(drawn_ - text.size(), ' ');
    out_ << '\r' << text << std::flush;
    drawn_ = text.size();
  }
  void erase() {
    if (drawn_ == 0) return;
    out_ << '\r' << std::string(drawn_, ' ') << '\r';
    drawn_ = 0;
  }

 private:
  std::ostream& out_;
  bool terminal_;
  std::size_t drawn_ = 0;
};

}  // namespace

int verifyCommand(const std::vector<Path>& paths, const CliEnvironment& env, const DiscFiles& files) {
  // A path that names nothing is a mistyped command line, not a damaged disc; nothing is checked.
  for (const auto& path : paths)
    if (files.isAbsent(path)) throw UsageError("verify: \"" + pathText(path) + "\" does not exist");
  std::vector<Path> discs;
  for (const auto& path : paths) {
    DiscFolders found = findDiscFolders(path, files);
    // What is not checked is said, so a disc behind a link or without its manifest is not taken for
    // checked and whole.
    for (const auto& passed : found.passedOver) env.out << printable(passedOverText(passed)) << "\n";
    for (auto& disc : found.discs) discs.push_back(std::move(disc));
  }

  ProgressLine progress(env.out, env.terminal);
  VerifyHooks hooks;
  hooks.progress = [&](const VerifyProgress& p) { progress.show(p); };
  hooks.cancelled = [] { return interruptRequested(); };
  hooks.discDone = [&](const DiscVerdict& verdict) {
    progress.erase();
    if (!verdict.complete) return;
    for (const auto& line : verdictLines(verdict)) env.out << printable(line) << "\n";
  };
  Outcome outcome;
  outcome.findings = verifyDiscs(discs, hooks, files);
  outcome.end = checkEnd(outcome.findings, false);
  env.out.flush();
  if (outcome.end == RunEnd::Cancelled) env.out << "Cancelled\n";
  return exitStatus(outcome, env);
}

}  // namespace halvecor::tools

/*
 * Derives how a check of discs ended from its verdicts.
 */
#include "model/Outcome.h"

#include <algorithm>

namespace halvecor {

RunEnd checkEnd(const std::vector<DiscVerdict>& findings, bool cancelled) {
  const auto cut = [](const DiscVerdict& v) { return !v.complete; };
  // A cut-short verdict counts as a cancel and is tested before wholeness, so it never reads as
  // NotWhole.
  if (cancelled || std::any_of(findings.begin(), findings.end(), cut)) return RunEnd::Cancelled;
  const auto notWhole = [](const DiscVerdict& v) { return !v.whole(); };
  return std::any_of(findings.begin(), findings.end(), notWhole) ? RunEnd::NotWhole : RunEnd::Complete;
}

}  // namespace halvecor

/*
 * Turns the results of a disc check into the one-line texts the front ends show: each finding, a
 * disc's verdict, a folder passed over, the status line while a disc is checked, and the closing
 * summary. verdictLines builds on findingText. Each name taken from a finding goes through
 * shownName, so the manifest's own way of writing it keeps the name on one line. Every function
 * reads only its argument and returns new text, so they may be called in any order.
 */
#include "model/VerifyText.h"

#include "discs/DiscSurvey.h"
#include "discs/Manifest.h"

namespace halvecor {

namespace {

// A name as the manifest writes it, so a line break in a name cannot break the report's lines.
std::string shownName(const std::string& name) {
  // The name is taken as what follows the line's first two spaces, less the line's last character.
  const std::string line = manifest::line({}, name);
  const auto start = line.find("  ") + 2;
  return line.substr(start, line.size() - start - 1);
}

}  // namespace

std::string findingText(const VerifyFinding& f) {
  // Built once here because several cases name the manifest file.
  const std::string manifestName(manifest::kFileName);
  switch (f.kind) {
    case VerifyFinding::Kind::Changed:
      return "changed: " + shownName(f.subject);
    case VerifyFinding::Kind::Missing:
      return "missing: " + shownName(f.subject);
    case VerifyFinding::Kind::NotListed:
      return "not listed: " + shownName(f.subject);
    case VerifyFinding::Kind::Unreadable:
      return "cannot read: " + shownName(f.subject) + ": " + f.detail;
    case VerifyFinding::Kind::Link:
      return "a link, not a file: " + shownName(f.subject);
    case VerifyFinding::Kind::BadLine:
      // Here the subject is the line's place in the manifest, not a file's name, so it does not go
      // through shownName.
      return manifestName + " line " + f.subject + ": " + f.detail;
    case VerifyFinding::Kind::NoManifest:
      return "no manifest: the disc has no " + manifestName + " to check its files against";
    case VerifyFinding::Kind::EmptyManifest:
      return manifestName + " lists no file";
    case VerifyFinding::Kind::Unfinished:
      return "unfinished: the disc is still marked as being made";
    case VerifyFinding::Kind::BadManifest:
      return "cannot read " + f.subject + ": " + f.detail;
    case VerifyFinding::Kind::BadAutorun:
      return f.subject + ": " + f.detail;
    case VerifyFinding::Kind::Unlistable:
      return "cannot list folder \"" + f.subject + "\": " + f.detail;
  }
  // Reached only for a kind outside the listed cases; the caller then gets an empty line.
  return {};
}

std::vector<std::string> verdictLines(const DiscVerdict& verdict) {
  const std::string folder = pathText(verdict.folder);
  if (verdict.whole()) {
    const auto files = verdict.filesChecked;
    // Example: one file gives "<folder>: OK (1 file)", three give "<folder>: OK (3 files)".
    return {folder + ": OK (" + std::to_string(files) + (files == 1 ? " file)" : " files)")};
  }
  std::vector<std::string> lines{folder + ": NOT WHOLE"};
  // Findings keep the verdict's order.
  for (const auto& finding : verdict.findings) lines.push_back("  " + findingText(finding));
  return lines;
}

std::string passedOverText(const PassedOver& passed) {
  const std::string folder = pathText(passed.path);
  switch (passed.why) {
    case PassedOver::Why::Link:
      return "passed over " + folder + ": a link, never followed";
    case PassedOver::Why::NotADisc:
      return "passed over " + folder + ": no disc (no " + std::string(manifest::kFileName) +
             ", no autorun.inf, no disc's name)";
  }
  return {};
}

std::string verifyStatusText(const VerifyProgress& progress) {
  // A drive's root has no name of its own: it is named in full (D:\).
  const Path name = lastName(progress.folder);
  return "Checking disc " + std::to_string(progress.disc) + " of " + std::to_string(progress.discs) + ": " +
         pathText(name.empty() ? progress.folder : name);
}

std::string verifySummaryText(std::size_t discs, std::size_t notWhole) {
  if (discs == 1) return notWhole == 0 ? "The disc is whole" : "The disc is NOT WHOLE";
  if (notWhole == 0) return "All " + std::to_string(discs) + " discs are whole";
  // Example: 3 discs with 1 not whole give "1 of 3 discs is NOT WHOLE"; with 2, "2 of 3 discs are
  // NOT WHOLE".
  return std::to_string(notWhole) + " of " + std::to_string(discs) +
         (notWhole == 1 ? " discs is" : " discs are") + " NOT WHOLE";
}

}  // namespace halvecor

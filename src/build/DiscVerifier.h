#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor {

// One thing that keeps a disc from being whole.
struct VerifyFinding {
  enum class Kind {
    Changed,      // a listed file whose bytes differ from its digest
    Missing,      // a listed file that is not there
    NotListed,    // a file the manifest does not list (autorun.inf and the manifest aside)
    Unreadable,   // a listed file that cannot be read
    BadLine,      // a manifest line that cannot be followed
    NoManifest,   // no manifest: the disc was never finished
    Unfinished,   // the disc still carries the mark of a disc being made
    BadManifest,  // a manifest that cannot be read at all
    Unlistable,   // a folder of the disc that cannot be listed
  };
  Kind kind;
  std::string subject;  // the file's manifest name, the line number or the folder
  std::string detail;   // the reason, where there is one
};

// The operator's text of a finding, one line.
std::string findingText(const VerifyFinding& finding);

struct DiscVerdict {
  Path folder;
  FileCount filesChecked = 0;
  ByteCount bytesChecked = 0;
  std::vector<VerifyFinding> findings;
  bool complete = true;  // false when the check was cancelled before the disc's end
  bool whole() const { return complete && findings.empty(); }
};

struct VerifyProgress {
  std::size_t disc = 0;  // from 1
  std::size_t discs = 0;
  Path folder;
  ByteCount bytesDone = 0;  // of this disc
  ByteCount bytesTotal = 0;
};

struct VerifyHooks {
  // Called on the caller's thread a few times a second while a disc is hashed.
  std::function<void(const VerifyProgress&)> progress;
  // Called when a disc's verdict is in, in the order of the discs.
  std::function<void(const DiscVerdict&)> discDone;
  // Polled while hashing; true stops the check (the verdicts so far are returned).
  std::function<bool()> cancelled;
  // Files hashed at once; 0 for the number of cores.
  unsigned threads = 0;
};

// The disc folders a path names: the path itself when it is a disc (it holds a manifest or an
// autorun.inf, or is named "yyyymmdd to yyyymmdd"), else its sub-folders that are discs. A path that
// is neither, or cannot be listed, is returned as it is, so that its check says why.
std::vector<Path> discFoldersIn(const Path& path);

// Checks each disc folder against its manifest: every listed file is read once and hashed, several
// at a time; files present but not listed are named. Never writes. Returns a verdict per disc.
std::vector<DiscVerdict> verifyDiscs(const std::vector<Path>& discs, const VerifyHooks& hooks);

}  // namespace halvecor

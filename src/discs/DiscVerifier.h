#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "discs/DiscFiles.h"
#include "util/Types.h"

namespace halvecor {

// One thing that keeps a disc from being whole. Front ends word it (model/VerifyText.h).
struct VerifyFinding {
  enum class Kind {
    Changed,        // a listed file whose bytes differ from its digest
    Missing,        // a listed file that is not there
    NotListed,      // a file the manifest does not list (the manifest, autorun.inf and the mark aside)
    Unreadable,     // a listed file (or autorun.inf) that cannot be read
    Link,           // a link where the disc must hold a file or a folder; never followed
    BadLine,        // a manifest line that cannot be followed
    NoManifest,     // no manifest: nothing to check the files against
    EmptyManifest,  // a manifest that lists no file
    Unfinished,     // the disc still carries the mark of a disc being made
    BadManifest,    // a manifest that cannot be read at all
    BadAutorun,     // an autorun.inf that is not the label file of this disc
    Unlistable,     // a folder of the disc that cannot be listed
  };
  Kind kind;
  std::string subject;  // the file's manifest name, the line number or the folder
  std::string detail;   // the reason, where there is one
};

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
  Path folder;  // the disc being checked
  // The file being read (its manifest name), the largest of those read at the moment; empty while
  // the discs are looked over before their files are read.
  std::string file;
  ByteCount fileBytesDone = 0;
  ByteCount fileBytes = 0;
  ByteCount bytesDone = 0;  // of this disc
  ByteCount bytesTotal = 0;
  ByteCount allBytesDone = 0;  // of every disc
  ByteCount allBytesTotal = 0;
};

struct VerifyHooks {
  // Called on the caller's thread a few times a second while files are read, and once per disc
  // while the discs are looked over; the place for a window to handle its messages.
  std::function<void(const VerifyProgress&)> progress;
  // Called when a disc's verdict is in, in the order of the discs.
  std::function<void(const DiscVerdict&)> discDone;
  // Polled on the caller's thread; true stops the check: the files being read are left unfinished
  // and the last verdict returned has complete false.
  std::function<bool()> cancelled;
  // Files hashed at once; 0 for the number of cores.
  unsigned threads = 0;
};

// An entry of a folder of discs that a check of it passes over, for the operator.
struct PassedOver {
  enum class Why {
    Link,      // a link, whatever its name: never followed
    NotADisc,  // a folder with no manifest, no autorun.inf and no disc's name
  };
  Path path;
  Why why;
};

// The disc folders a path names, and what it holds that is passed over.
struct DiscFolders {
  std::vector<Path> discs;
  std::vector<PassedOver> passedOver;  // only where the path is a folder of discs; dot-names aside
};

// The disc folders a path names: the path itself when it is a disc (it holds a manifest or an
// autorun.inf, or is named "yyyymmdd to yyyymmdd"), else its sub-folders that are discs (links
// aside, never followed), with the links and other folders beside them passed over. A path that is
// neither, or cannot be listed, is returned as it is, so that its check says why.
DiscFolders findDiscFolders(const Path& path, const DiscFiles& files = platformDiscFiles());
std::vector<Path> discFoldersIn(const Path& path, const DiscFiles& files = platformDiscFiles());

// Checks each disc folder against its manifest: every listed file is read once, with a digest of
// its own, several at a time; files present but not listed, links, and an autorun.inf other than
// the label of the disc are named. Never writes, never follows a link inside a disc. Returns a
// verdict per disc, up to the one a cancel stopped.
std::vector<DiscVerdict> verifyDiscs(const std::vector<Path>& discs, const VerifyHooks& hooks,
                                     const DiscFiles& files = platformDiscFiles());

}  // namespace halvecor

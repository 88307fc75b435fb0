#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/Types.h"

namespace halvecor {

// Which file or folder of which volume something is, whatever path reached it: the volume's serial
// number and the file's id on Windows, the device and the inode elsewhere. Two paths reach the same
// folder exactly when their identities are equal; the spelling of a path (a link, a share's name for
// a drive's folder, letter case) decides nothing.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t idHigh = 0;  // Windows' file ids have 128 bits; 0 elsewhere
  std::uint64_t idLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A folder as the file system has it.
struct FolderIdentity {
  Path path;  // a path that reaches it as the system names it, for the operator and for looking into it
  FileIdentity identity;
  bool volumeRoot = false;  // the root of a volume or of a mount (a bind mount of a folder included)
};

// The identity of what path reaches, links followed; nullopt when it cannot be had, with the system's
// reason in *why when asked for.
std::optional<FileIdentity> identityOf(const Path& path, std::string* why = nullptr);

// The folders that hold a folder, as the file system has them rather than as its path is spelled.
struct FoldersAbove {
  // The folder itself (links on the way to it followed), then the folder holding it, and so on up to
  // the top of the tree: the folder a walk up from it meets one after the other.
  std::vector<FolderIdentity> chain;
  // Folders that hold it as well although the walk up does not pass them: where a part of a file
  // system is mounted on its own (a bind mount), the folders above that part in the file system
  // itself, wherever a mount of the whole shows them. Windows: the folders above the path as given.
  std::vector<FolderIdentity> others;
  // A folder on the way whose identity, or whose folder above, cannot be had: nothing above it is
  // known, and whatever depends on it must be refused. reason is the system's.
  std::optional<Path> unknown;
  std::string reason;

  // Whether identity is the folder's or one of the folders holding it.
  bool holds(const FileIdentity& identity) const;
};

// The folders that hold folder. POSIX: by "..", from a handle of each folder, so the real parent
// whatever links the path went through, across mount points up to "/"; where a mount shows a part of a
// file system, also the folders above it in that file system (others), through a mount of the whole
// listed in /proc/self/mountinfo. Windows: by the final path of each folder's handle (links and
// junctions on the way seen through), up to the root of its drive or share, each folder above opened
// by that path; a link that a file server follows itself looks like a plain folder from here and is
// not seen through, which the callers make up for by comparing identities.
FoldersAbove foldersAbove(const Path& folder);

}  // namespace halvecor

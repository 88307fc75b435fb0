#pragma once

#include <functional>
#include <optional>
#include <string>

#include "util/FileIdentity.h"
#include "util/Types.h"

namespace halvecor {

// Why "Delete Old Files First" must not delete folder, as a text for the operator; nullopt when it
// may. Refused: the root of a drive or file system (a mount point, a bind mount of a folder included),
// the home folder or a folder that holds it, the source folder, a folder that holds it or a folder
// inside it (a line of the archive), and a folder where any of this cannot be told because a folder on
// the way cannot be looked at (named). Decided by the identities of the folders (util/FileIdentity.h),
// whatever names reach them: links, shares, bind mounts. A folder that does not exist is nothing to
// delete (nullopt).
std::optional<std::string> deleteRefusal(const Path& folder, const Path& source, const Path& home);

// Why no run may make discs in target, as a text for the operator; nullopt when it may. Refused: the
// source folder itself and a folder inside it, where the discs would be taken for lines and the label
// files would land in the recorder's folders; a target not made yet is judged by the folder it would
// be made in. By identity, as above.
std::optional<std::string> targetRefusal(const Path& target, const Path& source);

// Why "Delete Old Files First" must not empty target (an existing folder) for what lies beneath or
// above it, as a text for the operator; nullopt when it may. Every folder beneath is seen as it really
// is before anything is deleted; a link is never entered, since the delete removes a link itself.
// Refused: a folder where another run is making discs (it holds its lock there, discs/TargetLock.h),
// beneath target or above it up to the root of its volume (the lock of target itself is the caller's
// business); a folder that is the source folder (a bind mount, say); a file system mounted beneath
// target, which the delete never enters; a folder whose real place is outside target although it is
// not shown as a link (a Unix link seen through Wine), which the delete could not remove as a link and
// would empty; and a folder that cannot be looked at.
std::optional<std::string> deleteContentsRefusal(const Path& target, const Path& source);

// A folder beneath the one a delete would empty, as the system sees it.
struct FolderBeneath {
  Path path;
  FileIdentity identity;
  bool isSource = false;          // it is the source folder itself
  bool mountPoint = false;        // another file system, or another mount of one, is mounted there
  std::optional<Path> elsewhere;  // where it really is, when that lies outside the folder walked (empty:
                                  // a place that cannot be told)
  std::optional<std::string> unreadable;  // why it cannot be looked at
  bool holdsRunLock = false;              // a run's lock file (discs/TargetLock.h) lies in it
};

// Calls onFolder with every folder beneath folder, each before the folders inside it; onFolder
// returns false to end the walk. A link the system shows as one (a symbolic link, a junction) is
// neither passed nor entered. A folder that is the source, a mount point, lies elsewhere (Windows: a
// link the system shows as a folder) or cannot be looked at is passed but not entered; elsewhere a
// folder reached without a link lies where its path says.
void forEachFolderBeneath(const Path& folder, const Path& source,
                          const std::function<bool(const FolderBeneath&)>& onFolder);

// Whether folder is the root of a drive or of a mounted file system, by whichever name it is given
// (Windows: also "\\?\C:\" and a network share's root, "\\server\share"; elsewhere also the root of
// a bind mount, which lies on the same device as the folder above it).
bool isFileSystemRoot(const Path& folder);

}  // namespace halvecor

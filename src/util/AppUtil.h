#pragma once

#include "util/Types.h"

namespace halvecor {

// The application's utility object.
class TAppUtil {
 public:
  // Removes the folder path and everything beneath it, for good and without asking when confirm is
  // false. Windows: the shell's delete operation; a walk through the long form removes first what its
  // 260-character path buffer cannot hold and what its path rules would read as another name ("L3.",
  // "CON"), and afterwards what the shell left behind; a path the shell cannot take at all ("\\?\"
  // forms) is removed by the walk alone. A drive's or a share's root is never removed (false). Elsewhere: a
  // walk that removes the tree and never follows a symbolic link out of it (a link is removed, not its
  // target). A trailing separator is ignored. Returns false when the deletion was cut short; the caller then
  // shows "Operation Aborted". A folder that does not exist is nothing to do (true).
  bool DeleteFolder(const Path& path, bool confirm);
};

}  // namespace halvecor

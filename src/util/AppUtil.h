#pragma once

#include "util/Types.h"

namespace halvecor {

// The application's utility object.
class TAppUtil {
 public:
  // Removes the folder path and everything beneath it, for good and without asking when confirm is
  // false. Windows: the shell's delete operation; a walk removes what its 260-character path buffer
  // cannot hold first, and what the shell leaves behind afterwards. Elsewhere: a walk that removes the tree
  // and never follows a symbolic link out of it (a link is removed, not its target). A trailing separator is
  // ignored. Returns false when the deletion was cut short; the caller then shows "Operation Aborted". A
  // folder that does not exist is nothing to do (true).
  bool DeleteFolder(const Path& path, bool confirm);
};

}  // namespace halvecor

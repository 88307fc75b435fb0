#pragma once

#include <string>

#include "util/Types.h"

namespace halvecor {

// How a deletion ended: complete, or cut short with the first item it could not remove and why.
struct DeleteResult {
  bool complete = true;
  Path leftover;       // the first item that could not be removed (empty when complete)
  std::string reason;  // why, in the system's words or the deletion's own
  explicit operator bool() const { return complete; }
};

// The application's utility object.
class TAppUtil {
 public:
  // Removes the folder path and everything beneath it (or the file or link at path), for good and
  // without asking when confirm is false. A trailing separator is ignored; nothing at path is nothing
  // to do (complete); a drive's or a share's root, in whichever form it is named, is never removed. A
  // link met beneath it (a symbolic link, a junction) is removed itself and never entered: a folder
  // reached through a link is never emptied. Nor is another file system: a folder where one is mounted
  // (a bind mount of a folder included; Windows: a folder of another volume) is left as it is and
  // ends the deletion as cut short, naming it, and so does a folder given that is itself a mount's
  // root. Windows: the shell's delete operation, with every entry's name in the long form; before it,
  // every folder beneath is seen as it really is (util/RealPlace.h): a link is removed as a link, and a
  // folder that is really elsewhere but is not shown as a link (a link of Wine's file system) stops the
  // deletion before the shell runs. A walk through the long form removes first what the shell's
  // 260-character path buffer cannot hold and what its path rules would read as another name ("L3.",
  // "CON", "0001.au."), and afterwards what the shell left behind; a path the shell cannot take at all
  // ("\\?\" forms) is removed by the walk alone. Elsewhere: a walk of *at calls that never follows a
  // link. Read-only entries go too. When the deletion is cut short the caller shows "Operation
  // Aborted".
  DeleteResult DeleteFolder(const Path& path, bool confirm);
};

}  // namespace halvecor

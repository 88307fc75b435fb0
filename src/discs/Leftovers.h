#pragma once

#include "util/AppUtil.h"
#include "util/Types.h"

namespace halvecor {

// Removes what runs cut short (a power cut, a kill, a version before this one) left of their own in
// target: files and folders under a name a run takes only until they are whole (partialCopyPath), in
// the target itself and at the root of every disc folder, and anywhere in a disc folder that still
// carries its being-made mark. Such a file in a finished disc is one its manifest does not list. Links
// are removed themselves and never followed; a disc folder that is a link is not entered. Only a run
// that holds the target's lock may call it: another run's files of the moment look the same.
// Throws FileError naming what stays in a disc folder; what stays in the target itself is out of sight
// and left to the next run.
void removeLeftovers(const Path& target, TAppUtil& appUtil);

}  // namespace halvecor

#pragma once

#include <string_view>
#include <vector>

#include "util/Types.h"

namespace halvecor {

// The file that marks a disc folder as being made. It goes in before the first recording and comes
// out after the last one, so a folder that still carries it is a disc a run did not finish (cut
// short, killed, or ended by an error): it gets no label and is not burnt as a finished disc.
inline constexpr std::string_view kBeingMadeName = ".halvecor-being-made";

class DiscWriter;

// Whether discFolder carries the mark.
bool isBeingMade(const Path& discFolder);

// Puts the mark into discFolder (an existing folder) through writer, whose next flush puts it on the
// disk. Throws FileError naming the file and the system's reason.
void markBeingMade(const Path& discFolder, DiscWriter& writer);
// The same on its own: on the disk when it returns.
void markBeingMade(const Path& discFolder);

// Takes the mark out of discFolder through writer, whose next flush puts that on the disk. Throws
// FileError naming the file and the system's reason.
void clearBeingMade(const Path& discFolder, DiscWriter& writer);

// The names of the folders in target that carry the mark, in name order.
std::vector<Path> unfinishedDiscs(const Path& target);

}  // namespace halvecor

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

// Makes the disc folder writer.target() / name, with every folder missing on the way, and puts the
// mark into it; both are on the disk when it returns, so from then on a power cut leaves the disc
// unfinished, whatever else of it changes. A new disc folder takes its name only once the mark is on
// the disk inside it (DiscWriter::placeFolderWith), so a power cut never leaves the name without the
// mark; into a folder that stands already (a disc made again) the mark comes as a whole file.
// forFile is the file an error names. Throws FileError naming the file and the system's reason.
void beginDisc(DiscWriter& writer, const Path& name, const Path& forFile);

// Puts everything written through writer on the disk (every file of the disc, its manifest and its
// folders), then takes the mark out of discFolder and puts that on the disk: the disc is finished,
// and a first day past it may be saved. Throws FileError, the mark still in place when anything
// before its removal failed.
void finishDisc(DiscWriter& writer, const Path& discFolder);

// Puts the mark into discFolder (an existing folder), on the disk when it returns.
void markBeingMade(const Path& discFolder);

// The names of the disc folders in target that carry the mark, in name order (dot-names are no discs).
std::vector<Path> unfinishedDiscs(const Path& target);

}  // namespace halvecor

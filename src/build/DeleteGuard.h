#pragma once

#include <optional>
#include <string>

#include "util/Types.h"

namespace halvecor {

// Why "Delete Old Files First" must not delete folder, as a text for the operator; nullopt when it
// may. Refused: the root of a drive or file system (a mount point included), the home folder or a
// folder that holds it, the source folder, a folder that holds it or a folder inside it (a line of the
// archive). Symbolic links and other names of the same folder are seen through. A folder that does
// not exist is nothing to delete (nullopt).
std::optional<std::string> deleteRefusal(const Path& folder, const Path& source, const Path& home);

// Why no run may make discs in target, as a text for the operator; nullopt when it may. Refused: the
// source folder itself, where the discs would be taken for lines and the label files would land in
// the recorder's folders. Links are seen through, as above.
std::optional<std::string> targetRefusal(const Path& target, const Path& source);

// Whether folder is the root of a drive or of a mounted file system, by whichever name it is given
// (Windows: also "\\?\C:\" and a network share's root, "\\server\share").
bool isFileSystemRoot(const Path& folder);

}  // namespace halvecor

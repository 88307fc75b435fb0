#pragma once

#include <functional>
#include <string_view>

#include "util/DirectoryLister.h"
#include "util/RunState.h"
#include "util/RunView.h"

namespace halvecor {

// The file filter shared by counting and copying: the name's last three or four characters, lowered,
// equal the extension (compared as held, not lowered); or it ends in ".xml"; or it ends in ".dat" and
// contains "notes" (both in any letter case).
bool qualifiesForImage(std::string_view fileName, std::string_view fileExtension);

enum class WalkResult { Completed, Cancelled };

// The walk over one day folder, shared by the plan's count and the image's copy. Lists the folder's
// entries (hidden files included, system entries not; sub-folders are passed over, never entered); at
// every entry it pumps the view and then tests run.Cancelled, returning Cancelled at once when set;
// every qualifying file goes to onFile. A missing folder lists nothing. The wait cursor is shown
// while it works.
WalkResult WalkDayFolder(const Path& dayFolder, std::string_view fileExtension, RunView& view,
                         const RunState& run, const std::function<void(const DirEntry&)>& onFile);

}  // namespace halvecor

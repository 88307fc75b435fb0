#pragma once

#include <functional>
#include <stdexcept>
#include <string_view>

#include "run/RunState.h"
#include "run/RunView.h"
#include "util/DirectoryLister.h"

namespace halvecor {

// The file filter shared by counting and copying: the name's last three or four characters equal the
// extension, both in any letter case (".WAV" takes "a.wav"); or it ends in ".xml"; or it ends in ".dat"
// and contains "notes" (both in any letter case).
bool qualifiesForImage(std::string_view fileName, std::string_view fileExtension);

// A folder of the archive that is there but cannot be listed: its recordings would be passed over
// unseen and the first day moved past them, so the plan ends with this error instead. The text names
// the folder and the system's reason: Cannot list folder "<path>". <reason>
class ListingError : public std::runtime_error {
 public:
  ListingError(const Path& folder, unsigned long systemError);
};

enum class WalkResult { Completed, Cancelled };

// The walk over one day folder, shared by the plan's count and the image's copy. Lists the folder's
// entries (hidden files included, system entries not; sub-folders are passed over, never entered); at
// every entry it pumps the view and then tests run.Cancelled, returning Cancelled at once when set;
// every qualifying file goes to onFile. A missing folder lists nothing; one that cannot be listed
// throws ListingError once the entries it gave have been walked. The wait cursor is shown while it
// works.
WalkResult WalkDayFolder(const Path& dayFolder, std::string_view fileExtension, RunView& view,
                         const RunState& run, const std::function<void(const DirEntry&)>& onFile);

}  // namespace halvecor

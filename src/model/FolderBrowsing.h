#pragma once

#include <optional>
#include <string_view>

#include "util/Types.h"

namespace halvecor {

// The three buttons that open the folder browser.
enum class BrowseFor { Source, Target, Verify };

// What the browser is opened with: its title, the label of its folder line and the folder it opens at.
struct BrowseRequest {
  std::string_view title;
  std::string_view label;
  Path start;
};

// The folder of a browser's answer: nullopt for a cancelled browse and for an empty path, which
// confirms nothing.
std::optional<Path> confirmedFolder(const std::optional<Path>& answer);

// Where the folder browser opens for each button, and what an answer leaves behind for the next. The
// source and target buttons share one path, the folder last confirmed with either; Verify Disc keeps
// its own, the folder it last checked, and opens at the target until then.
class FolderBrowsing {
 public:
  BrowseRequest request(BrowseFor button, const Path& target) const;
  // Returns the confirmed folder of the answer to the button's browser, and remembers it where that
  // button's browser opens next; a cancelled browse changes nothing.
  std::optional<Path> take(BrowseFor button, const std::optional<Path>& answer);

 private:
  Path browserPath_;
  Path verifyPath_;
};

}  // namespace halvecor

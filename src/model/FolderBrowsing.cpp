/*
 * Turns a folder browser's answer into a confirmed folder and remembers where each button's
 * browser opens next.
 */
#include "model/FolderBrowsing.h"

namespace halvecor {

std::optional<Path> confirmedFolder(const std::optional<Path>& answer) {
  if (!answer || answer->empty()) return std::nullopt;
  return answer;
}

BrowseRequest FolderBrowsing::request(BrowseFor button, const Path& target) const {
  switch (button) {
    case BrowseFor::Source:
      return {"Select the Source Folder", "Source Folder", browserPath_};
    case BrowseFor::Target:
      return {"Select the Destination Folder", "Destination Folder", browserPath_};
    case BrowseFor::Verify:
      break;
  }
  // Verify opens at its own last folder, or at the target until one has been confirmed.
  return {"Select a Disc, or a Folder of Discs, to Verify", "Disc Folder",
          verifyPath_.empty() ? target : verifyPath_};
}

std::optional<Path> FolderBrowsing::take(BrowseFor button, const std::optional<Path>& answer) {
  auto chosen = confirmedFolder(answer);
  // Verify's answer goes to its own path; Source and Target share browserPath_.
  if (chosen) (button == BrowseFor::Verify ? verifyPath_ : browserPath_) = *chosen;
  return chosen;
}

}  // namespace halvecor

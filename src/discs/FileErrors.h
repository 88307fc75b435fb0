#pragma once

#include <stdexcept>
#include <string>

#include "util/Types.h"

namespace halvecor {

// A file of the target that could not be made, written or put on the disk: the text names it and the
// system's reason. outOfSpace tells a target that ran out of room (a full disk, a full quota) from other
// failures, wherever in the run it happened.
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::string& text, bool outOfSpace = false)
      : std::runtime_error(text), outOfSpace_(outOfSpace) {}
  bool outOfSpace() const { return outOfSpace_; }

 private:
  bool outOfSpace_;
};

// The reason given for a link found where a file or folder of the target is to be written: nothing is
// written through a link, which would write wherever it leads.
inline constexpr const char* kIsALinkReason = "It is a link, and nothing is written through a link.";

// The reason given for a folder of the target found moved away or replaced while the run was writing
// into it: what was to go there would go wherever it went.
inline constexpr const char* kMovedReason =
    "It was moved or replaced while the disc was being made, and nothing is written where it went.";

// The texts of file errors, each naming the file and the system's reason:
// Cannot open file "<path>". <reason>   (and create, read, write)
std::string cannotOpenText(const Path& file, const std::string& reason);
std::string cannotCreateText(const Path& file, const std::string& reason);
std::string cannotReadText(const Path& file, const std::string& reason);
std::string cannotWriteText(const Path& file, const std::string& reason);
// A source whose size or last-write time moved while it was read: the copy would be half old, half new.
// Cannot copy file "<path>". It changed while it was being copied.
std::string changedWhileCopiedText(const Path& file);
// Cannot put "<path>" on the disk. <reason>   (a flush that failed: what was written may be lost)
std::string cannotFlushText(const Path& path, const std::string& reason);

}  // namespace halvecor

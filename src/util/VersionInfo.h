#pragma once

#include <string>
#include <string_view>

#include "util/Types.h"

namespace halvecor {

// The value of key in the string table of the file's first translation, cut to 20 characters; empty
// when there is none. Windows: the file's version resource. Elsewhere there are no version resources:
// "FileVersion" is the version fixed at build time, and other keys are empty. Never throws.
std::string GetVersionString(const Path& fileName, std::string_view key);

// The file's "FileVersion" up to its third dot.
std::string GetFileVersion(const Path& fileName);

// The cut itself: the text before the third dot; with fewer than three dots the text with leading and
// trailing blanks and control characters removed.
std::string cutFileVersion(std::string_view version);

}  // namespace halvecor

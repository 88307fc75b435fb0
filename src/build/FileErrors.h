#pragma once

#include <string>

#include "util/Types.h"

namespace halvecor {

// The texts of file errors, each naming the file and the system's reason:
// Cannot open file "<path>". <reason>   (and create, read, write)
std::string cannotOpenText(const Path& file, const std::string& reason);
std::string cannotCreateText(const Path& file, const std::string& reason);
std::string cannotReadText(const Path& file, const std::string& reason);
std::string cannotWriteText(const Path& file, const std::string& reason);
// A source whose size or last-write time moved while it was read: the copy would be half old, half new.
// Cannot copy file "<path>". It changed while it was being copied.
std::string changedWhileCopiedText(const Path& file);

}  // namespace halvecor

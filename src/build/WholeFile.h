#pragma once

#include <string_view>

#include "util/Types.h"

namespace halvecor {

// Writes bytes as the whole content of file, replacing a file of that name. Throws
// std::runtime_error naming the file and the system's reason:
// Cannot create file "<path>". <reason>  or  Cannot write file "<path>". <reason>
void writeWholeFile(const Path& file, std::string_view bytes);

}  // namespace halvecor

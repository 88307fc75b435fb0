#pragma once

#include <string>

namespace halvecor {

// The system's own text for an error code (errno elsewhere, GetLastError() on Windows), UTF-8,
// without a trailing line break.
std::string systemReason(unsigned long code);

}  // namespace halvecor

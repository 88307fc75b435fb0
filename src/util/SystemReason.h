#pragma once

#include <string>
#include <system_error>

namespace halvecor {

// The system's own text for an error code of the platform's own error space (errno elsewhere,
// GetLastError() on Windows), UTF-8, without a trailing line break.
std::string systemReason(unsigned long code);

// The text for an error code of whichever space it came from, as its category says: the system's
// own codes as above, the C library's errno values (std::generic_category(), which the standard
// library's file calls also give on Windows) by the C library's text. The two spaces share numbers:
// 13 is "Permission denied" in one and "The data is invalid" in the other.
std::string systemReason(const std::error_code& error);

}  // namespace halvecor

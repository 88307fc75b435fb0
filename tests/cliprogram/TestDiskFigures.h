#pragma once

#include <optional>

#include "settings/DiskSpace.h"

namespace halvecor::tools {

// Test builds only (see TestOptions.h): drive figures fixed by the environment, so the tests of the
// space check and of the out-of-space stop can run on any machine. HALVECOR_TEST_DISK_FREE gives the
// free bytes and HALVECOR_TEST_DISK_SIZE the total (the free bytes when unset); nullopt when the first
// is unset or not a number, and the real figures are used.
std::optional<DiskFigures> testDiskFigures();

}  // namespace halvecor::tools

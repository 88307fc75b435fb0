// On Windows the two error spaces name different errors by the same numbers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "util/SystemReason.h"

namespace halvecor {
namespace {

TEST(SystemReasonWin32, ErrnoValuesAreNotReadAsWindowsCodes) {
  struct Case {
    int errnoValue;
    DWORD windowsCode;  // the Windows error of the same number
  };
  // EACCES is ERROR_INVALID_DATA by number, ENOTDIR ERROR_BAD_UNIT, EEXIST ERROR_NOT_SAME_DEVICE,
  // EBADF ERROR_INVALID_BLOCK.
  for (const Case c : {Case{EACCES, ERROR_INVALID_DATA}, Case{ENOTDIR, ERROR_BAD_UNIT},
                       Case{EEXIST, ERROR_NOT_SAME_DEVICE}, Case{EBADF, ERROR_INVALID_BLOCK}}) {
    ASSERT_EQ(static_cast<DWORD>(c.errnoValue), c.windowsCode);
    const std::string asErrno = systemReason(std::error_code(c.errnoValue, std::generic_category()));
    const std::string asWindows = systemReason(std::error_code(c.errnoValue, std::system_category()));
    EXPECT_NE(asErrno, asWindows) << c.errnoValue;
    EXPECT_EQ(asWindows, systemReason(static_cast<unsigned long>(c.windowsCode)));
  }
  EXPECT_EQ(systemReason(std::error_code(EACCES, std::generic_category())), "Permission denied");
  EXPECT_EQ(systemReason(std::error_code(ERROR_ACCESS_DENIED, std::system_category())),
            systemReason(static_cast<unsigned long>(ERROR_ACCESS_DENIED)));
}

}  // namespace
}  // namespace halvecor

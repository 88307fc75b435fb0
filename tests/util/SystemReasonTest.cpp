// Error texts come from the error space the code came from: the C library's errno values and the
// system's own codes share numbers, and formatting one as the other names another error.
#include "util/SystemReason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace halvecor {
namespace {

TEST(SystemReason, EachCodeIsTextOfItsOwnSpace) {
  // errno values that the standard library's file calls give (on Windows too), and their C texts.
  for (const int code : {EACCES, ENOTDIR, EEXIST, EBADF, ENOENT}) {
    const std::error_code error(code, std::generic_category());
    EXPECT_EQ(systemReason(error), std::generic_category().message(code)) << code;
  }
  // The system's own codes read as systemReason reads them.
  for (const int code : {2, 5, 13, 20, 17, 9}) {
    const std::error_code error(code, std::system_category());
    EXPECT_EQ(systemReason(error), systemReason(static_cast<unsigned long>(code))) << code;
  }
  EXPECT_EQ(systemReason(std::make_error_code(std::errc::permission_denied)),
            std::generic_category().message(EACCES));
  EXPECT_FALSE(systemReason(std::make_error_code(std::errc::not_a_directory)).empty());
}

}  // namespace
}  // namespace halvecor

// The run's lock on Windows: a target that cannot be made says why in the words of the error met.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "discs/TargetLock.h"
#include "support/TempDir.h"
#include "util/SystemReason.h"

namespace halvecor::test {
namespace {

TEST(TargetLockWin32, ATargetThatCannotBeMadeNamesTheErrorMet) {
  TempDir dir;
  { std::ofstream file(dir / "plain-file"); }
  const Path target = dir / "plain-file" / "discs";
  try {
    TargetLock().tryTake(target);
    FAIL() << "taken";
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("Cannot create file \"" + pathText(target) + "\". ", 0), 0u) << text;
    EXPECT_NE(text.find(systemReason(std::make_error_code(std::errc::not_a_directory))), std::string::npos)
        << text;
    // The Windows error that shares the C library's number for it.
    EXPECT_EQ(text.find(systemReason(static_cast<unsigned long>(ERROR_BAD_UNIT))), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace halvecor::test

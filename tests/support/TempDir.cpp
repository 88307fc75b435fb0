/*
 * Creates a new uniquely named folder under the system's temporary folder, trying fresh names
 * until one is made, and removes it with everything in it on destruction.
 */
#include "support/TempDir.h"

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <system_error>

namespace halvecor::test {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    // A random number plus a process-wide counter gives each try a new name; if that name already
    // exists, the loop tries another.
    path_ = base / ("halvecor-test-" + std::to_string(rd()) + "-" + std::to_string(counter++));
    std::error_code ec;
    if (std::filesystem::create_directory(path_, ec)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace halvecor::test

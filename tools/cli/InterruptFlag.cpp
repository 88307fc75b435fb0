#include <atomic>

#include "cli/Interrupt.h"

namespace halvecor::tools {

namespace {

// Written by a signal handler or the console's control thread: lock-free by requirement.
std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

bool interruptRequested() {
  return requested.load();
}
void clearInterrupt() {
  requested.store(false);
}
void requestInterrupt() {
  requested.store(true);
}

}  // namespace halvecor::tools

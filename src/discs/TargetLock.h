#pragma once

#include <cstdint>
#include <string_view>

#include "util/Types.h"

namespace halvecor {

// The file in a target folder whose system lock a run holds. It stays in the folder between runs:
// removing it would let a run that opened it a moment before lock a file no other run can see.
inline constexpr std::string_view kTargetLockName = ".halvecor-run.lock";

// A run's hold on its target folder: no second run, in this process or another (the window or the
// command line), makes discs in the same folder meanwhile. The hold is the system's lock on
// kTargetLockName in the folder, so it ends with the process however the process ends: a run that was
// killed leaves nothing that a later run must clear. Where the file system keeps no locks, the run
// goes on without one. Released by destruction.
// Whether a run holds the lock of folder now: its lock file is there and locked (by another
// process, or by a TargetLock of this one). Creates nothing; a lock file that is a link is no lock.
bool isHeldByAnotherRun(const Path& folder);

class TargetLock {
 public:
  TargetLock() = default;
  ~TargetLock();
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

  // Makes target (with its parents) when it is missing, then takes the lock at once, never waiting
  // for it: true when taken, false when another run holds it. Windows: a read-only attribute on the
  // lock file is cleared first. Throws std::runtime_error naming the folder or the lock file and the
  // system's reason when either cannot be made.
  bool tryTake(const Path& target);

 private:
  std::intptr_t handle_ = -1;
};

}  // namespace halvecor

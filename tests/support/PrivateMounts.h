#pragma once
// Linux only: included by *PosixTest.cpp files. Mounts made by a test: the test's process moves into a
// mount namespace of its own the first time it asks, so what it mounts is seen by it and its children
// alone and goes with the process however it ends. ctest runs every test in a process of its own.

#include <sched.h>
#include <sys/mount.h>

#include <string>

#include "util/Types.h"

namespace halvecor::test {

// Whether this process may mount in a namespace of its own: root, on a system that allows it, and no
// other thread yet (a process with threads cannot move).
inline bool privateMounts() {
  static const bool moved =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return moved;
}

inline constexpr const char* kNoPrivateMounts = "no mount namespace of its own here (needs root)";

// A mount for the life of the object: a bind mount of from at at, or a small tmpfs at at. Unmounted
// when it goes, so the temporary folder holding it can be removed.
class Mounted {
 public:
  static Mounted bind(const Path& from, const Path& at) { return Mounted(from, at, "", MS_BIND); }
  static Mounted tmpfs(const Path& at) { return Mounted("tmpfs", at, "tmpfs", 0); }
  ~Mounted() {
    if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  Mounted(Mounted&& other) noexcept : at_(std::move(other.at_)), ok_(other.ok_) { other.ok_ = false; }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
  Mounted& operator=(Mounted&&) = delete;
  bool ok() const { return ok_; }

 private:
  Mounted(const Path& from, const Path& at, const char* type, unsigned long flags)
      : at_(at),
        ok_(privateMounts() && ::mount(from.c_str(), at.c_str(), *type ? type : nullptr, flags,
                                       *type ? "size=4m" : nullptr) == 0) {}
  Path at_;
  bool ok_;
};

}  // namespace halvecor::test

#pragma once

#include "util/Types.h"

namespace halvecor::test {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const Path& path() const { return path_; }
  Path operator/(const Path& child) const { return path_ / child; }

 private:
  Path path_;
};

}  // namespace halvecor::test

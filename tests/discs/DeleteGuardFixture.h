#pragma once

#include <gtest/gtest.h>

#include <string>

#include "discs/DeleteGuard.h"
#include "support/TempDir.h"

namespace halvecor::test {

// A home folder, an archive and a target for the discs, side by side under a temporary folder.
struct DeleteGuardTest : ::testing::Test {
  TempDir dir;
  Path home = dir / "home";
  Path source = dir / "data" / "archive";
  Path discs = dir / "data" / "discs";
  void SetUp() override {
    for (const auto& p : {home, source, discs}) std::filesystem::create_directories(p);
  }
  std::string refusal(const Path& folder) { return deleteRefusal(folder, source, home).value_or(""); }
};

}  // namespace halvecor::test

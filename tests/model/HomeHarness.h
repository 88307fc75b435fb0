#pragma once

#include "support/ModelHarness.h"
#include "support/ScopedEnv.h"

namespace halvecor::test {

// A ModelHarness whose home folder, where a first run's default folders lie, is in the temporary
// folder; and a store filled as a current program leaves it.
struct HomeHarness : ModelHarness {
  Path home = dir / "home";
  ScopedEnv homeEnv{"HOME", pathText(home)};

  HomeHarness() { std::filesystem::create_directories(home); }

  // Every value, as a save of a program with these settings writes them.
  void storeFullKey() {
    std::filesystem::create_directories(source);
    store.values = {{"First Day", std::string("03/15/2012")},
                    {"SourcePath", pathText(source)},
                    {"TargetPath", pathText(target)},
                    {"GB Per DVD", std::string("4.7")},
                    {"DVD's To Make", std::uint32_t{3}},
                    {"Max Days Per Image", std::uint32_t{2}},
                    {"Limit Days", std::uint32_t{1}},
                    {"Make inf files", std::uint32_t{0}},
                    {"Break at End of Month", std::uint32_t{0}},
                    {"Delete Prior", std::uint32_t{1}},
                    {"Extension", std::string(".wav")},
                    {"Default DVD Size", std::string("4.7")},
                    {"Default Blu-ray Size", std::string("25")}};
  }
};

}  // namespace halvecor::test

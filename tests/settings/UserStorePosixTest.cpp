// Where the user's settings file lies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "settings/SettingsStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace halvecor {
namespace {

using test::ScopedEnv;

// In each case xdg is the value handed to ScopedEnv for XDG_CONFIG_HOME, and std::nullopt marks
// the case where none is given.
struct Location {
  const char* what;
  std::optional<std::string> xdg;  // relative to the temporary folder when not absolute
  const char* expected;            // relative to the temporary folder
};

class UserStoreLocation : public testing::TestWithParam<Location> {};

TEST_P(UserStoreLocation, FollowsXdgConfigHome) {
  test::TempDir dir;
  const auto& c = GetParam();
  std::optional<std::string> xdg = c.xdg;
  // Only a non-empty value that does not start with '.' is made absolute under the temporary
  // folder. "" and "./cfg" are passed unchanged, and those cases expect the file under
  // HOME/.config.
  if (xdg && !xdg->empty() && xdg->front() != '.') xdg = pathText(dir / *xdg);
  ScopedEnv home("HOME", pathText(dir / "home"));
  ScopedEnv config("XDG_CONFIG_HOME", xdg);

  // Opening the key is the only step before the check, so it alone must leave the settings file at
  // the expected place.
  const auto key = openUserSettingsStore()->openKey();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, UserStoreLocation,
                         testing::Values(Location{"set", "cfg", "cfg/Kestrum/Halvecor.reg"},
                                         Location{"unset", std::nullopt, "home/.config/Kestrum/Halvecor.reg"},
                                         Location{"empty", "", "home/.config/Kestrum/Halvecor.reg"},
                                         Location{"relative", "./cfg", "home/.config/Kestrum/Halvecor.reg"}),
                         [](const testing::TestParamInfo<Location>& info) {
                           // The case's what becomes the test name's suffix, so each case needs a
                           // distinct what made of letters, digits or underscores.
                           return std::string(info.param.what);
                         });

}  // namespace
}  // namespace halvecor

#pragma once

#include "util/Types.h"

namespace halvecor {

// The user's home folder: $HOME, else the password database's entry (Windows: %USERPROFILE%).
// Empty when neither gives one.
Path homeFolder();

// The source taken when none is stored or the stored one is gone: "C:\" on Windows, the home folder
// elsewhere ("/" without one).
Path defaultSourceFolder();

// The target taken when none is stored or the stored one cannot be created: "C:\DVD Images" on
// Windows, "DVD Images" in the home folder elsewhere.
Path defaultTargetFolder();

}  // namespace halvecor

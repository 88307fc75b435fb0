#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/DiskSpace.h"
#include "settings/SettingsStore.h"
#include "util/Clock.h"
#include "util/Locale.h"

namespace halvecor::win32app {

class Dialogs;
class Taskbar;

// The system's message font at a DPI, the font of the window's controls: larger where the user has
// made the system's text bigger.
LOGFONTW systemMessageFont(UINT dpi);

// What the window is given by the program entry (the real system) or by a test (fakes).
struct Environment {
  SettingsStore& store;
  const Clock& clock;
  LocaleFormat locale;
  Dialogs& dialogs;
  Taskbar& taskbar;  // the program's taskbar button
  std::function<bool(std::string_view)> isProcessRunning;
  std::function<void(bool)> setBelowNormalPriority;
  std::function<DiskFigures(const Path&)> diskFigures;
  std::vector<std::string> args;  // the program's arguments, without its name
  Path executable;                // the program's own file, for its version text
  std::function<LOGFONTW(UINT dpi)> messageFont = systemMessageFont;
};

}  // namespace halvecor::win32app

// Program entry: COM and the common controls, the two windows, the message loop.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "settings/DiskSpace.h"
#include "settings/SettingsStore.h"
#include "util/Clock.h"
#include "util/Process.h"
#include "util/WinText.h"
#include "win32app/Dialogs.h"
#include "win32app/TFrmMain.h"
#include "win32app/TFrmStatus.h"
#include "win32app/Taskbar.h"

namespace {

// The program's arguments without its name, as UTF-8.
std::vector<std::string> arguments() {
  std::vector<std::string> args;
  int count = 0;
  // Index 0 is the program itself and is skipped. The array is freed with LocalFree, and if the
  // split fails the list stays empty.
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.push_back(halvecor::win::toUtf8(argv[i]));
    LocalFree(argv);
  }
  return args;
}

halvecor::Path ownFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    // When the name is cut short, the call returns the buffer's full size. So only a result below
    // the size means the whole name fit; otherwise the buffer doubles (260, 520, ...) and the call
    // is tried again.
    const DWORD got = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (got < name.size()) {
      name.resize(got);
      return halvecor::Path(name);
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  using namespace halvecor;
  // The result is kept so that CoUninitialize is called only to pair a successful initialisation.
  // The apartment must exist before the taskbar creates its COM object.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_DATE_CLASSES |
                                                   ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
  // The classes of the window's controls, among them the date picker, the up-down, the progress
  // bars and the status bar, are registered before the window creates them.
  InitCommonControlsEx(&classes);
  // Made outside the try so that the handlers below can still report an exception.
  win32app::SystemDialogs dialogs;
  try {
    const auto store = openUserSettingsStore();
    const SystemClock clock;
    win32app::SystemTaskbar taskbar;
    win32app::TFrmMain window(win32app::Environment{
        *store, clock, LocaleFormat::fromSystem(), dialogs, taskbar,
        [](std::string_view name) { return IsProcessRunning(name); },
        [](bool below) { setBelowNormalPriority(below); },
        [](const Path& target) { return queryDiskFigures(target); }, arguments(), ownFile()});
    win32app::TFrmStatus status;
    ShowWindow(window.handle(), show);
    UpdateWindow(window.handle());
    MSG msg{};
    while (window.isOpen() && GetMessageW(&msg, nullptr, 0, 0) > 0) window.dispatch(msg);
  } catch (const std::exception& e) {
    dialogs.showError(nullptr, e.what());
  } catch (...) {
    dialogs.showError(nullptr, {});
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return 0;
}

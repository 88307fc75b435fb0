#include <cstdlib>
#include <memory>
#include <utility>

#include "settings/DefaultFolders.h"
#include "settings/RegFileStore.h"
#include "settings/SettingsStore.h"

namespace halvecor {

namespace {

// $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or not absolute (a relative value is
// invalid by the XDG rules and must be ignored).
Path configFolder() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    Path folder = pathFromText(xdg);
    if (folder.is_absolute()) return folder;
  }
  const Path home = homeFolder();
  return home.empty() ? Path{} : home / ".config";
}

}  // namespace

std::unique_ptr<SettingsStore> openUserSettingsStore(SettingsLockWait wait) {
  const Path folder = configFolder();
  return std::make_unique<RegFileStore>(folder.empty() ? Path{} : folder / "Kestrum" / "Halvecor.reg",
                                        RegFileStore::kDefaultReadLimit, std::move(wait));
}

}  // namespace halvecor

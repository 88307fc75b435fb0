/*
 * Gives the Windows home folder from %USERPROFILE%, and fixed defaults on drive C: for the source
 * and target.
 */
#include <windows.h>

#include <cstdlib>

#include "settings/DefaultFolders.h"

namespace halvecor {

Path homeFolder() {
  if (const wchar_t* profile = _wgetenv(L"USERPROFILE"); profile && *profile) return Path(profile);
  return {};
}

Path defaultSourceFolder() {
  return Path(L"C:\\");
}

Path defaultTargetFolder() {
  return Path(L"C:\\DVD Images");
}

}  // namespace halvecor

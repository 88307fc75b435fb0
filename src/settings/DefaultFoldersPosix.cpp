/*
 * Finds the user's home folder on POSIX systems and derives the default source and target folders
 * from it.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "settings/DefaultFolders.h"

namespace halvecor {

Path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return pathFromText(home);
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no bound; a 16384-byte buffer is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384u);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return pathFromText(found->pw_dir);
  return {};
}

Path defaultSourceFolder() {
  Path home = homeFolder();
  return home.empty() ? Path("/") : home;
}

Path defaultTargetFolder() {
  // With no home folder this gives "/DVD Images".
  return defaultSourceFolder() / "DVD Images";
}

}  // namespace halvecor

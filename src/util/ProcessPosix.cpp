#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "util/Process.h"
#include "util/Text.h"

// Processes are read from /proc. A program run under a compatibility layer shows its Windows name in
// its command line (often with a Windows path) and in its command name, not in its executable link,
// so all three are compared.
namespace halvecor {

namespace {

// The file-name part after the last separator of either kind.
std::string_view baseName(std::string_view path) {
  const auto cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

bool isPid(const char* name) {
  if (*name == '\0') return false;
  for (; *name != '\0'; ++name)
    if (*name < '0' || *name > '9') return false;
  return true;
}

// The start of a small file of /proc; empty when the process has gone meanwhile (its files then fail
// to open or to read, which is no error here).
std::string readSmallFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text(4096, '\0');
  ssize_t n;
  do {
    n = read(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  close(fd);
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

std::string executableName(const std::string& procDir) {
  std::string target(4096, '\0');
  const auto n = readlink((procDir + "/exe").c_str(), target.data(), target.size());
  if (n <= 0) return {};
  target.resize(static_cast<std::size_t>(n));
  // The link of a program whose file was replaced or removed while it runs.
  constexpr std::string_view kDeleted = " (deleted)";
  if (target.size() > kDeleted.size() && target.ends_with(kDeleted))
    target.resize(target.size() - kDeleted.size());
  return std::string(baseName(target));
}

bool processMatches(const std::string& procDir, std::string_view exeName) {
  if (equalsIgnoringAsciiCase(executableName(procDir), exeName)) return true;
  std::string comm = readSmallFile(procDir + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  if (equalsIgnoringAsciiCase(comm, exeName)) return true;
  const std::string cmdline = readSmallFile(procDir + "/cmdline");
  const std::string_view argv0(cmdline.c_str());  // up to the first zero
  return equalsIgnoringAsciiCase(baseName(argv0), exeName);
}

// Calls f with the id of every thread of this process; false when they cannot be listed.
template <typename F>
bool forEachThread(F f) {
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    if (isPid(entry->d_name)) f(static_cast<id_t>(std::strtoul(entry->d_name, nullptr, 10)));
  }
  closedir(dir);
  return true;
}

}  // namespace

bool IsProcessRunning(std::string_view exeName) {
  if (exeName.empty()) return false;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(proc)) {
    if (isPid(entry->d_name) && processMatches(std::string("/proc/") + entry->d_name, exeName)) {
      found = true;
      break;
    }
  }
  closedir(proc);
  return found;
}

void setBelowNormalPriority(bool below) {
  const int nice = below ? 10 : 0;
  // The nice value belongs to each thread here; the priority of the process means all of them.
  if (!forEachThread([nice](id_t tid) { setpriority(PRIO_PROCESS, tid, nice); }))
    setpriority(PRIO_PROCESS, 0, nice);
}

void lowerThisThreadsPriority() {
  // PRIO_PROCESS with 0 names the calling thread here.
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, 0);
  if (errno == 0) setpriority(PRIO_PROCESS, 0, std::min(now + 5, 19));
}

}  // namespace halvecor

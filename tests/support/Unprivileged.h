#pragma once
// POSIX only. Tests run as root, and root reads any folder whatever its mode: a test that needs a
// folder the program may not read runs its program as an ordinary user in a child process.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>

namespace halvecor::test {

// The user a root test process becomes: nobody on most systems.
inline constexpr uid_t kUnprivilegedId = 65534;

// In a child just forked: become the unprivileged user when root; false when that fails.
inline bool dropPrivileges() {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 && setuid(kUnprivilegedId) == 0 &&
         geteuid() != 0;
}

// Hands everything under tree (tree included) to the unprivileged user, so that user can reach it.
// Nothing to do when the tests do not run as root.
inline void giveToUnprivileged(const std::filesystem::path& tree) {
  if (geteuid() != 0) return;
  if (lchown(tree.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(tree, ec), end; !ec && it != end; it.increment(ec))
    if (lchown(it->path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return;
}

// A copy of program in folder (a folder the unprivileged user can reach, such as a temporary folder
// given to it), for that user to run: the program itself may lie where the user cannot go, in a
// clone of the project under a home folder of mode 0700.
inline std::filesystem::path copyForUnprivileged(const std::filesystem::path& program,
                                                 const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  const fs::path copy = folder / program.filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  return copy;
}

// Runs body in a forked child and gives its exit status (-1 when it did not exit). body must not use
// gtest's assertions.
inline int runInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) _exit(body());
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs body in a forked child as the unprivileged user and gives its exit status; nullopt when
// privileges could not be dropped (the caller skips, saying so). body must not use gtest's assertions.
inline std::optional<int> runUnprivileged(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) _exit(dropPrivileges() ? body() : 126);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 126) return std::nullopt;
  return WEXITSTATUS(status);
}

}  // namespace halvecor::test

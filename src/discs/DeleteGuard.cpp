#include "discs/DeleteGuard.h"

#include <system_error>

#include "discs/TargetLock.h"
#include "util/FullPath.h"

namespace halvecor {

namespace {

// Whether folder is inner or one of the folders above it.
bool holds(const Path& folder, const Path& inner) {
  std::error_code ec;
  if (inner.empty()) return false;
  Path p = std::filesystem::canonical(inner, ec);
  if (ec) return false;
  for (;;) {
    if (std::filesystem::equivalent(p, folder, ec)) return true;
    const Path parent = p.parent_path();
    if (parent == p || parent.empty()) return false;
    p = parent;
  }
}

bool same(const Path& a, const Path& b) {
  std::error_code ec;
  return !b.empty() && std::filesystem::equivalent(a, b, ec);
}

std::string refusalText(const Path& folder, const char* why) {
  return "Delete Old Files First will not delete \"" + pathText(folder) + "\": it is " + why +
         ". Choose another target folder, or clear Delete Old Files First.";
}

constexpr const char* kRoot = "the root of a drive or file system";

}  // namespace

std::optional<std::string> deleteRefusal(const Path& given, const Path& sourceGiven, const Path& home) {
  // A root named in a form the checks below cannot read ("\\?\C:\", a network share's root) is one
  // all the same.
  if (!given.empty() && isFileSystemRoot(given)) return refusalText(given, kRoot);
  // The checks below read the folders through the standard library, which knows the plain form only.
  const Path folder = plainForm(given);
  const Path source = plainForm(sourceGiven);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return std::nullopt;
  const Path target = std::filesystem::canonical(folder, ec);
  if (ec) return std::nullopt;

  const char* why = nullptr;
  if (target == target.root_path() || isFileSystemRoot(target))
    why = kRoot;
  else if (same(target, source))
    why = "the source folder";
  else if (holds(target, source))
    why = "a folder that holds the source folder";
  else if (!source.empty() && holds(std::filesystem::canonical(source, ec), target))
    why = "a folder inside the source folder";
  else if (same(target, home))
    why = "your home folder";
  else if (holds(target, home))
    why = "a folder that holds your home folder";
  if (!why) return std::nullopt;
  return refusalText(given, why);
}

std::optional<std::string> deleteContentsRefusal(const Path& target, const Path& source) {
  std::optional<std::string> refusal;
  const auto refuse = [&](const Path& folder, const std::string& why, const std::string& then) {
    refusal = "Delete Old Files First will not delete \"" + pathText(folder) + "\": " + why + ". " + then;
    return false;
  };
  forEachFolderBeneath(target, source, [&](const FolderBeneath& folder) {
    if (folder.isSource)
      return refuse(folder.path, "it is the source folder",
                    "Remove it from the target folder, or clear Delete Old Files First.");
    if (folder.elsewhere)
      return refuse(
          folder.path,
          "it is a link to \"" + pathText(*folder.elsewhere) + "\" that cannot be removed as a link",
          "Remove the link, or clear Delete Old Files First.");
    if (folder.holdsRunLock && isHeldByAnotherRun(folder.path))
      return refuse(folder.path, "another run is making discs there",
                    "Wait until it has ended, or clear Delete Old Files First.");
    return true;
  });
  return refusal;
}

std::optional<std::string> targetRefusal(const Path& given, const Path& sourceGiven) {
  const Path target = plainForm(given);
  const Path source = plainForm(sourceGiven);
  std::error_code ec;
  if (target.empty() || source.empty() || !std::filesystem::is_directory(target, ec) || !same(target, source))
    return std::nullopt;
  return "Start will not make discs in \"" + pathText(given) +
         "\": it is the source folder. Choose another target folder.";
}

}  // namespace halvecor

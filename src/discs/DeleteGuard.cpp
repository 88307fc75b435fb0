#include "discs/DeleteGuard.h"

#include <string>

#include "discs/TargetLock.h"
#include "util/Folders.h"

namespace halvecor {

namespace {

std::string refusalText(const Path& folder, const std::string& why) {
  return "Delete Old Files First will not delete \"" + pathText(folder) + "\": it is " + why +
         ". Choose another target folder, or clear Delete Old Files First.";
}

constexpr const char* kRoot = "the root of a drive or file system";

// The folder that could not be looked at on the way up, and why; nullopt when none.
std::optional<std::string> unknownPart(const FoldersAbove& above) {
  if (!above.unknown && !above.chain.empty()) return std::nullopt;
  return "\"" + pathText(above.unknown.value_or(Path())) + "\" cannot be looked at (" + above.reason + ")";
}

// The nearest folder that is there: folder itself, or the folder above it that a target not made yet
// would be made in. Empty when there is none.
Path nearestFolder(const Path& folder) {
  Path at = folder;
  for (int step = 0; step < 4096 && !at.empty(); ++step) {
    if (DirectoryExists(at)) return at;
    const Path above = at.parent_path();
    if (above == at) break;
    at = above;
  }
  return {};
}

}  // namespace

std::optional<std::string> deleteRefusal(const Path& given, const Path& source, const Path& home) {
  // A root named in a form that names no folder to open (a network share's root) is one all the same.
  if (given.empty() || !DirectoryExists(given))
    return !given.empty() && isFileSystemRoot(given) ? std::optional(refusalText(given, kRoot))
                                                     : std::nullopt;
  const auto cannotTell = [&](const std::string& part) {
    return "Delete Old Files First will not delete \"" + pathText(given) + "\": " + part +
           ", so it cannot be told whether that would delete the source folder or your home folder. "
           "Choose another target folder, or clear Delete Old Files First.";
  };
  const FoldersAbove target = foldersAbove(given);
  if (const auto unknown = unknownPart(target)) return cannotTell(*unknown);
  const FileIdentity& self = target.chain.front().identity;

  // The folders to keep, and the folders above them, by identity.
  struct Kept {
    const char* same;
    const char* holds;
    const char* inside;  // nullptr: a folder inside it may go
    std::optional<FoldersAbove> above;
  };
  Kept kept[] = {
      {"the source folder", "a folder that holds the source folder", "a folder inside the source folder", {}},
      {"your home folder", "a folder that holds your home folder", nullptr, {}}};
  const Path* folders[] = {&source, &home};
  for (int i = 0; i < 2; ++i) {
    if (folders[i]->empty() || !DirectoryExists(*folders[i])) continue;
    kept[i].above = foldersAbove(*folders[i]);
    if (const auto unknown = unknownPart(*kept[i].above)) return cannotTell(*unknown);
  }
  // The folder itself by any name first (a bind mount of the archive is the archive, not only a root).
  for (const Kept& k : kept)
    if (k.above && k.above->chain.front().identity == self) return refusalText(given, k.same);
  if (target.chain.front().volumeRoot || isFileSystemRoot(given)) return refusalText(given, kRoot);
  for (const Kept& k : kept) {
    if (!k.above) continue;
    if (k.above->holds(self)) return refusalText(given, k.holds);
    if (k.inside && target.holds(k.above->chain.front().identity)) return refusalText(given, k.inside);
  }
  return std::nullopt;
}

std::optional<std::string> deleteContentsRefusal(const Path& target, const Path& source) {
  std::optional<std::string> refusal;
  const auto refuse = [&](const Path& folder, const std::string& why, const std::string& then) {
    refusal = "Delete Old Files First will not delete \"" + pathText(folder) + "\": " + why + ". " + then;
    return false;
  };
  constexpr const char* kWait = "Wait until it has ended, or clear Delete Old Files First.";
  // A run making discs in a folder above: the target may lie in one of its discs.
  const FoldersAbove above = foldersAbove(target);
  if (const auto unknown = unknownPart(above)) {
    refuse(target, *unknown + ", so it cannot be told whether another run is making discs above it",
           "Choose another target folder, or clear Delete Old Files First.");
    return refusal;
  }
  for (std::size_t i = 1; i < above.chain.size(); ++i) {
    const FolderIdentity& folder = above.chain[i];
    if (isHeldByAnotherRun(folder.path)) {
      refuse(target, "another run is making discs in \"" + pathText(folder.path) + "\", which holds it",
             kWait);
      return refusal;
    }
    if (folder.volumeRoot) break;
  }
  forEachFolderBeneath(target, source, [&](const FolderBeneath& folder) {
    if (folder.unreadable)
      return refuse(folder.path, "it cannot be looked at (" + *folder.unreadable + ")",
                    "Remove it from the target folder, or clear Delete Old Files First.");
    if (folder.isSource)
      return refuse(folder.path, "it is the source folder",
                    "Remove it from the target folder, or clear Delete Old Files First.");
    if (folder.mountPoint)
      return refuse(folder.path, "another file system is mounted there, and the delete never goes into one",
                    "Unmount it, or clear Delete Old Files First.");
    if (folder.elsewhere)
      return refuse(
          folder.path,
          folder.elsewhere->empty()
              ? std::string("it is a link that cannot be removed as a link, to a place that cannot "
                            "be told")
              : "it is a link to \"" + pathText(*folder.elsewhere) + "\" that cannot be removed as a link",
          "Remove the link, or clear Delete Old Files First.");
    if (folder.holdsRunLock && isHeldByAnotherRun(folder.path))
      return refuse(folder.path, "another run is making discs there", kWait);
    return true;
  });
  return refusal;
}

std::optional<std::string> targetRefusal(const Path& given, const Path& source) {
  if (given.empty() || source.empty() || !DirectoryExists(source)) return std::nullopt;
  const Path existing = nearestFolder(given);
  if (existing.empty()) return std::nullopt;
  const auto refused = [&](const std::string& why) {
    return "Start will not make discs in \"" + pathText(given) + "\": " + why +
           ". Choose another target folder.";
  };
  const FoldersAbove target = foldersAbove(existing);
  const FoldersAbove archive = foldersAbove(source);
  for (const auto* above : {&target, &archive})
    if (const auto unknown = unknownPart(*above))
      return refused(*unknown + ", so it cannot be told whether it lies inside the source folder");
  const FileIdentity& sourceSelf = archive.chain.front().identity;
  const bool isSource = target.chain.front().identity == sourceSelf;
  if (isSource && existing == given) return refused("it is the source folder");
  if (isSource || target.holds(sourceSelf)) return refused("it is a folder inside the source folder");
  return std::nullopt;
}

}  // namespace halvecor

/*
 * Keeps the set of paths a disc folder is to hold and clears that folder of everything else before
 * a copy. DiscNames stores each added path with every folder on its way, keyed by the target's
 * form of the name, and holds answers through the same key. walkStrays uses holds to pick out
 * strays, removeStrays gathers them all before deleting any, and clearWayTo and discFolderBlocked
 * look at what stands at a disc's paths.
 */
#include "discs/DiscNames.h"

#include <array>
#include <string_view>
#include <system_error>
#include <vector>

#include "discs/Autorun.h"
#include "discs/DiscMark.h"
#include "discs/FileCopier.h"
#include "discs/FileErrors.h"
#include "discs/Manifest.h"
#include "inventory/DayFolderWalk.h"
#include "util/DirectoryLister.h"
#include "util/FileSpace.h"
#include "util/NameCase.h"
#include "util/SystemReason.h"

namespace halvecor {

namespace {

bool isDiscsOwnFile(const Path& name) {
  constexpr std::array<std::string_view, 3> own{kBeingMadeName, autorun::kFileName, manifest::kFileName};
  for (const std::string_view file : own)
    if (name == Path(file)) return true;
  return false;
}

void walkStrays(const Path& folder, const Path& relative, const DiscNames& names,
                const std::function<void(const Path&)>& visit) {
  DirectoryLister lister(folder);
  while (const auto entry = lister.next()) {
    const Path path = folder / entry->name;
    const Path inDisc = relative.empty() ? entry->name : relative / entry->name;
    // Only at the disc's root are the mark, the label file and the manifest passed over; a file of
    // one of those names deeper down is a stray unless names holds it.
    if (relative.empty() && isDiscsOwnFile(entry->name)) continue;
    // The entry itself, not what a link names.
    const auto space = fileSpace(path);
    const bool held = names.holds(inDisc);
    // A held real folder is entered and a held regular file stays; everything else is visited: a
    // name not held, an entry gone since the listing, a link, or a held name of another kind.
    if (held && space && space->isFolder)
      walkStrays(path, inDisc, names, visit);
    else if (!held || !space || !space->isFile)
      visit(path);
  }
  // Checked after the loop, so the entries listed before a failure have been visited already.
  if (lister.error() != 0) throw ListingError(folder, lister.error());
}

}  // namespace

Path::string_type DiscNames::key(const Path& relative) const {
  if (!foldsCase_) return relative.native();
  Path folded;
  for (const Path& part : relative) folded /= Path(caseKey(part));
  return folded.native();
}

std::optional<DiscNames::Clash> DiscNames::add(const Path& relative) {
  // Without keep_ nothing is stored, so holds is false for every path and empty stays true.
  if (!keep_) return std::nullopt;
  Path prefix;
  // Every folder on the way is checked before anything is inserted, so a clash leaves the names
  // unchanged. Example with folded case: after L3/a.au, adding l3/b.au finds the key of l3 stored
  // under the spelling L3 and returns Clash{L3, l3}.
  for (const Path& part : relative) {
    prefix /= part;
    const auto found = names_.find(key(prefix));
    if (found != names_.end() && found->second.native() != prefix.native())
      return Clash{found->second, prefix};
  }
  prefix.clear();
  for (const Path& part : relative) {
    prefix /= part;
    // emplace keeps an entry already there, so a shared folder keeps the spelling it was first
    // added with.
    names_.emplace(key(prefix), prefix);
  }
  return std::nullopt;
}

bool DiscNames::holds(const Path& relative) const {
  return names_.contains(key(relative));
}

NameClashError::NameClashError(const Path& first, const Path& second)
    : std::runtime_error("Cannot copy \"" + pathText(first) + "\" and \"" + pathText(second) +
                         "\" to one disc: the target's file system takes names that differ only in "
                         "letter case for one name, so they would become one. Rename one of them in "
                         "the archive.") {}

void forEachStray(const Path& discFolder, const DiscNames& names,
                  const std::function<void(const Path&)>& visit) {
  walkStrays(discFolder, Path(), names, visit);
}

bool isRealFolder(const Path& path) {
  const auto space = fileSpace(path);
  return space && space->isFolder;
}

std::optional<std::string> discFolderBlocked(const Path& discFolder) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(discFolder, ec);
  // symlink_status looks at the entry itself, so a link to a folder is not taken for a folder; a
  // name that cannot be looked at, or is free, blocks nothing.
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_directory(status)) return std::nullopt;
  const std::string reason = std::filesystem::is_symlink(status)
                                 ? std::string(kIsALinkReason)
                                 : systemReason(std::make_error_code(std::errc::not_a_directory)) +
                                       ": a file stands at the disc folder's name.";
  return "Cannot make the disc \"" + pathText(discFolder) + "\": " + reason +
         " Move it away, and the next run makes the disc.";
}

void clearWayTo(const Path& discFolder, const Path& relativeDay, const Path& file, TAppUtil& appUtil) {
  Path at = discFolder;
  for (const Path& part : relativeDay) {
    at /= part;
    const auto space = fileSpace(at);
    // Only an entry that stands and is no folder is removed; a missing part is made later by the
    // copy.
    if (!space || space->isFolder) continue;
    const DeleteResult removed = appUtil.DeleteFolder(at, false);
    if (!removed) throw CopyError(cannotCreateText(file, removed.reason));
  }
}

bool removeStrays(const Path& discFolder, const DiscNames& names, TAppUtil& appUtil) {
  if (names.empty()) {
    // False tells the caller that no disc folder remains.
    if (appUtil.DeleteFolder(discFolder, false)) return false;
    throw std::runtime_error("Cannot remove the disc folder \"" + pathText(discFolder) +
                             "\", which holds no file of the disc now.");
  }
  std::vector<Path> strays;
  // Gathered in full first, so nothing is removed while the lister is still going through a
  // folder.
  forEachStray(discFolder, names, [&](const Path& stray) { strays.push_back(stray); });
  for (const Path& stray : strays) {
    const DeleteResult removed = appUtil.DeleteFolder(stray, false);
    if (removed) continue;
    throw std::runtime_error("Cannot remove \"" + pathText(stray) +
                             "\" from the disc folder made again, which no longer holds it. " +
                             removed.reason);
  }
  return true;
}

}  // namespace halvecor

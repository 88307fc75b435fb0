#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <stdexcept>

#include "util/AppUtil.h"
#include "util/Types.h"

namespace halvecor {

// The paths one disc folder is to hold (line / day / file, relative to the disc folder), compared as
// the target compares names. Where the target folds letter case, two names that differ only in case
// (which a recorder or a NAS with a case-sensitive file system allows) would become one there: the
// second copy would replace the first, or two line folders would merge.
class DiscNames {
 public:
  // Where the target keeps case no two names can become one, and the names are kept only when
  // keep asks for them (a folder made again is told what it no longer holds).
  explicit DiscNames(bool foldsCase, bool keep = true) : foldsCase_(foldsCase), keep_(foldsCase || keep) {}

  // Two paths the target takes for one: the one added before and the one given, down to the first
  // folder (or the file) where they differ.
  struct Clash {
    Path added;
    Path given;
  };

  // Adds relative with the folders on its way. When the target takes relative, or one of those
  // folders, for a path added before under another name, adds nothing and returns the two.
  std::optional<Clash> add(const Path& relative);

  // Whether relative is a path added, or a folder on the way to one, as the target compares names.
  bool holds(const Path& relative) const;
  // Whether nothing was added.
  bool empty() const { return names_.empty(); }

 private:
  Path::string_type key(const Path& relative) const;

  bool foldsCase_;
  bool keep_;
  std::map<Path::string_type, Path> names_;  // by the target's form of the name: the name as added
};

// Two paths of the archive that would become one on the target. The text names both.
class NameClashError : public std::runtime_error {
 public:
  NameClashError(const Path& first, const Path& second);
};

// Visits every entry of an existing disc folder that the disc is not to hold: files and folders that
// names does not hold, and every link, which is never followed (nor is anything looked at outside
// the folder). A folder visited is not entered. The disc's own files at its root (the being-made
// mark, autorun.inf, the manifest) are not visited. Throws ListingError for a folder that cannot be
// listed.
void forEachStray(const Path& discFolder, const DiscNames& names,
                  const std::function<void(const Path&)>& visit);

// Whether path is a real folder: not a link to one.
bool isRealFolder(const Path& path);

// Why the disc whose folder is discFolder cannot be made: a file, a link or anything else but a real
// folder stands at its name (a run writes nothing through a link, and replaces no file of another's
// with a disc). None when the name is free or a real folder.
std::optional<std::string> discFolderBlocked(const Path& discFolder);

// In a disc folder made again, removes a link or a file standing where the disc's line or day folder
// (relativeDay) goes, the entry itself and never what a link names, so the copy makes its folders
// inside the disc folder; the removal goes through appUtil, which reaches every entry by its own name
// (Windows: "L3." is not taken for "L3"). Throws CopyError naming file, the first file to go there.
void clearWayTo(const Path& discFolder, const Path& relativeDay, const Path& file, TAppUtil& appUtil);

// Removes what forEachStray visits: what an earlier run left in a disc folder made again that the
// disc no longer holds, each entry by its own name through appUtil (Windows: a stray "0001.au." never
// takes the disc's "0001.au" with it). When names holds nothing, removes the folder as a whole (no folder is
// made for a disc without files) and returns false. Throws std::runtime_error naming an entry that stays.
bool removeStrays(const Path& discFolder, const DiscNames& names, TAppUtil& appUtil);

}  // namespace halvecor

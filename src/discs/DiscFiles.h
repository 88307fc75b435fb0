#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/ReadOnlyFile.h"
#include "util/Types.h"

namespace halvecor {

// An entry of a folder on a disc as the folder holds it: a link is a link, never what it points at.
struct DiscEntry {
  enum class Kind { File, Folder, Link, Other };
  Path name;
  Kind kind = Kind::Other;
  ByteCount size = 0;  // bytes of a file
};

struct DiscListing {
  std::vector<DiscEntry> entries;  // "." and ".." aside, in no particular order
  std::string failure;             // the system's reason when the folder could not be listed whole
};

// How a file system compares the names in a folder.
struct NameRules {
  bool foldsCase = false;           // "0001.AU" and "0001.au" are one file
  bool backslashSeparates = false;  // "\" separates folders as "/" does, so no name holds one
};

// The key under which names are one file by rules: "/" for every separator, and the upper-case form
// when the file system folds case (Windows' mapping there; elsewhere, where no folding volume is
// taken as one, the ASCII letters). name is UTF-8.
std::string nameKey(std::string_view name, const NameRules& rules);

// A disc's files as the verifier reads them: the platform's file system, through calls that never
// follow a link inside the disc, with long paths on Windows. Tests derive from it to fail a read or
// to answer as another file system would.
class DiscFiles {
 public:
  virtual ~DiscFiles() = default;
  virtual DiscListing list(const Path& folder) const;
  virtual std::unique_ptr<ReadOnlyFile> open(const Path& file) const;
  // How the file system holding folder compares names in it.
  virtual NameRules nameRules(const Path& folder) const;
  // Whether nothing at all is at path, a path the operator named (so a link there is followed).
  // False when that cannot be told: the check then says why.
  virtual bool isAbsent(const Path& path) const;
};

// The file system itself.
const DiscFiles& platformDiscFiles();

// Folds the letters of a UTF-8 name to upper case as the platform's case-insensitive file systems do.
std::string upperCaseName(std::string_view name);

}  // namespace halvecor

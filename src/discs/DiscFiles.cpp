/*
 * Builds the key under which two names count as one file, and opens disc files through one shared
 * DiscFiles instance.
 */
#include "discs/DiscFiles.h"

namespace halvecor {

std::string nameKey(std::string_view name, const NameRules& rules) {
  std::string key = rules.foldsCase ? upperCaseName(name) : std::string(name);
  // With backslashSeparates, "a\b" and "a/b" get one key.
  if (rules.backslashSeparates)
    for (auto& c : key)
      if (c == '\\') c = '/';
  return key;
}

std::unique_ptr<ReadOnlyFile> DiscFiles::open(const Path& file) const {
  return std::make_unique<ReadOnlyFile>(file);
}

const DiscFiles& platformDiscFiles() {
  static const DiscFiles files;
  return files;
}

}  // namespace halvecor

#pragma once

#include <filesystem>
#include <system_error>

#include "support/ArchiveBuilder.h"
#include "util/Types.h"

namespace halvecor::test {

// Whether anything, even a dangling link, is at p.
inline bool isThere(const Path& p) {
  std::error_code ec;
  return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found;
}

// A tree with dot-named entries, non-ASCII names, a read-only file and empty folders.
inline void buildTree(const Path& root) {
  ArchiveBuilder(root)
      .file("Line 1", "20120315", "rec.au", 2048)
      .file("Line 1", "20120315", ".hidden.au", 10)
      .any(".hidden folder/.notes.dat", 5)
      .any(u8"M\u00fcller/\u65e5\u672c.au", 100)
      .folder("empty/deeper/deepest")
      .any("read only.xml", 3);
  std::filesystem::permissions(root / "read only.xml", std::filesystem::perms::owner_read);
}

}  // namespace halvecor::test

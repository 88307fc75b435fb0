#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "iso/IsoTime.h"
#include "util/Types.h"

namespace halvecor::iso {

using EntryId = std::uint32_t;

// One folder or file of a disc as it goes into the image: its name in UTF-8 as the system has it,
// the folder it is in, and for a file its size in bytes.
struct TreeEntry {
  std::string name;
  EntryId parent = 0;
  bool folder = false;
  ByteCount size = 0;
  IsoTime modified;
};

// A disc's tree, built in copy order: a file's data goes into the image in the order the files were
// added, so that a disc copied in that order is written front to back. Only sizes are needed: the
// bytes come later, to the writer.
class ImageTree {
 public:
  static constexpr EntryId kRoot = 0;

  explicit ImageTree(IsoTime rootModified = {});

  // The parent must be a folder of this tree (std::invalid_argument otherwise). Names are checked
  // by the layout, which reports every one it cannot record.
  EntryId addFolder(EntryId parent, std::string name, IsoTime modified);
  EntryId addFile(EntryId parent, std::string name, ByteCount size, IsoTime modified);

  const TreeEntry& entry(EntryId id) const { return entries_[id]; }
  const std::vector<TreeEntry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  // "Line01/20120315/call.au": the names from the root down, joined by "/"; the root is "".
  std::string pathOf(EntryId id) const;

 private:
  EntryId add(EntryId parent, std::string name, bool folder, ByteCount size, IsoTime modified);

  std::vector<TreeEntry> entries_;
};

}  // namespace halvecor::iso

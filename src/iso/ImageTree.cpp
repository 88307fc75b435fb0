/*
 * Keeps every entry in one vector: the constructor puts the root at index 0 and each added entry
 * is appended with its parent's index, so an id is a position and a parent always comes before
 * what it holds.
 */
#include "iso/ImageTree.h"

#include <algorithm>
#include <stdexcept>

namespace halvecor::iso {

ImageTree::ImageTree(IsoTime rootModified) {
  entries_.push_back(TreeEntry{"", kRoot, true, 0, rootModified});
}

EntryId ImageTree::addFolder(EntryId parent, std::string name, IsoTime modified) {
  return add(parent, std::move(name), true, 0, modified);
}

EntryId ImageTree::addFile(EntryId parent, std::string name, ByteCount size, IsoTime modified) {
  if (size < 0) throw std::invalid_argument("a file's size cannot be negative: " + name);
  return add(parent, std::move(name), false, size, modified);
}

EntryId ImageTree::add(EntryId parent, std::string name, bool folder, ByteCount size, IsoTime modified) {
  if (parent >= entries_.size() || !entries_[parent].folder)
    throw std::invalid_argument("no folder to hold " + name);
  // The cap keeps the vector's size within EntryId, so the cast on return cannot wrap.
  if (entries_.size() >= 0xFFFFFFF0u) throw std::length_error("too many entries for one image");
  entries_.push_back(TreeEntry{std::move(name), parent, folder, size, modified});
  return static_cast<EntryId>(entries_.size() - 1);
}

std::string ImageTree::pathOf(EntryId id) const {
  std::vector<EntryId> chain;
  // Collects ids from the entry up to the root, child first; the reversed loop then joins them
  // root down, e.g. file "b" in folder "a" gives chain {b, a} and path "a/b".
  for (EntryId at = id; at != kRoot; at = entries_[at].parent) chain.push_back(at);
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += entries_[*it].name;
  }
  return path;
}

}  // namespace halvecor::iso

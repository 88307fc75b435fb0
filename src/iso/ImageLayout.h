#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "iso/DirectoryRecords.h"
#include "iso/ImageProblem.h"
#include "iso/ImageTree.h"
#include "iso/ImageVolume.h"

namespace halvecor::iso {

// The whole image of a disc, placed before any byte of it is written: the system area, the primary
// volume descriptor, the Joliet supplementary one and the terminator, the little- and big-endian
// path tables of both trees, the directories of both trees (the primary one with Rock Ridge: names,
// POSIX times and modes, continuation areas, and folders deeper than ISO 9660's eight levels moved
// to RR_MOVED), and then each file's data in copy order. Memory grows with the number of entries
// only; no byte of a file is held.
//
// What the image cannot record is listed in problems(), each naming its entry; the writer refuses
// a layout that has any.
class ImageLayout {
 public:
  ImageLayout(ImageTree tree, ImageVolume volume);

  const ImageTree& tree() const { return tree_; }
  const ImageVolume& volume() const { return volume_; }
  const std::vector<ImageProblem>& problems() const { return problems_; }

  // The image's exact size: every sector of 2,048 bytes, system area included.
  ByteCount imageBytes() const { return static_cast<ByteCount>(imageSectors_) * static_cast<ByteCount>(kSectorBytes); }
  std::uint32_t imageSectors() const { return imageSectors_; }
  // Where a file's data starts in the image; its sectors follow the previous file's in copy order.
  ByteCount fileOffset(EntryId file) const { return static_cast<ByteCount>(nodes_[file].extent) * static_cast<ByteCount>(kSectorBytes); }
  // The first sector after the system structures: file data from here on.
  std::uint32_t dataSector() const { return dataSector_; }

  // What the writer reads to write the structures.
  enum class Role : std::uint8_t { Self, Parent, Child, Placeholder };
  struct Record {
    Role role;
    EntryId node;
  };
  struct PathTable {
    std::uint32_t bytes = 0;
    std::uint32_t lSector = 0, mSector = 0;
  };
  static constexpr std::uint32_t kPrimarySector = kSystemAreaSectors;
  static constexpr std::uint32_t kJolietSector = kSystemAreaSectors + 1;
  static constexpr std::uint32_t kTerminatorSector = kSystemAreaSectors + 2;

  const std::vector<EntryId>& primaryFolders() const { return primaryFolders_; }
  const std::vector<EntryId>& jolietFolders() const { return jolietFolders_; }
  const PathTable& primaryPathTable() const { return primaryTable_; }
  const PathTable& jolietPathTable() const { return jolietTable_; }
  // A folder's directory in each tree: first sector, bytes (whole sectors); and in the primary
  // tree the first sector of its continuation areas, which follow it.
  std::uint32_t primaryExtent(EntryId folder) const { return nodes_[folder].extent; }
  std::uint32_t primaryBytes(EntryId folder) const { return nodes_[folder].bytes; }
  std::uint32_t continuationSector(EntryId folder) const { return nodes_[folder].continuationSector; }
  std::uint32_t jolietExtent(EntryId folder) const { return nodes_[folder].jolietExtent; }
  std::uint32_t jolietBytes(EntryId folder) const { return nodes_[folder].jolietBytes; }
  // The parent in the path table of each tree, and the folder's number there (1 for the root).
  EntryId primaryParent(EntryId folder) const { return nodes_[folder].isoParent; }
  std::uint16_t primaryNumber(EntryId folder) const { return nodes_[folder].primaryNumber; }
  std::uint16_t jolietNumber(EntryId folder) const { return nodes_[folder].jolietNumber; }
  // The identifier of a folder in each path table (the root's is one byte 0).
  std::string primaryIdentifier(EntryId folder) const;
  std::string jolietIdentifier(EntryId folder) const;

  // A directory's records in order, "." and ".." first.
  void primaryRecords(EntryId folder, std::vector<Record>& out) const;
  void jolietRecords(EntryId folder, std::vector<Record>& out) const;
  // A record's fields; its identifier is written into idBuffer (at least 128 bytes).
  RecordFields primaryFields(const Record& record, std::uint8_t* idBuffer) const;
  RecordFields jolietFields(const Record& record, std::uint8_t* idBuffer) const;
  // A primary record's Rock Ridge entries.
  void rockRidge(const Record& record, SystemUse& out) const;

 private:
  struct Node {
    EntryId isoParent = 0;              // the parent in the primary tree: RR_MOVED for a moved folder
    std::uint32_t extent = 0;           // a file's data, or a folder's primary directory
    std::uint32_t bytes = 0;            // a file's size, or the primary directory's bytes
    std::uint32_t continuationSector = 0;
    std::uint32_t jolietExtent = 0;
    std::uint32_t jolietBytes = 0;
    std::uint16_t primaryNumber = 0;
    std::uint16_t jolietNumber = 0;
    std::uint32_t subfolders = 0;
    bool folder = false;
    bool moved = false;                  // a folder moved to RR_MOVED, too deep where it is
    std::string isoName;                 // in isoParent: "NAME.EXT;1" for a file
    std::string placeholderName;         // a moved folder's placeholder in its real parent
    std::u16string jolietName;
    std::vector<EntryId> primaryChildren;  // sorted by their identifiers in the primary tree
    std::vector<EntryId> jolietChildren;   // sorted by their Joliet names
  };

  void checkEntries();
  void moveDeepFolders();
  void namePrimaryEntries();
  void orderFolders();
  void placeEverything();
  void problem(ImageProblem::Kind kind, EntryId entry, const std::string& reason);
  bool isMovedFolders(EntryId node) const { return hasMovedFolders_ && node == movedFolders_; }
  bool isPlaceholderIn(EntryId child, EntryId folder) const {
    return nodes_[child].moved && nodes_[child].isoParent != folder;
  }
  EntryId realParent(EntryId node) const { return isMovedFolders(node) ? ImageTree::kRoot : tree_.entry(node).parent; }
  IsoTime modified(EntryId node) const;
  std::string_view posixName(EntryId node) const;
  std::uint32_t primaryDirectoryBytes(EntryId folder, std::uint32_t& continuationSectors) const;
  std::uint32_t jolietDirectoryBytes(EntryId folder) const;

  ImageTree tree_;
  ImageVolume volume_;
  std::vector<ImageProblem> problems_;
  std::vector<Node> nodes_;  // one per entry of the tree, then RR_MOVED when there is one
  bool hasMovedFolders_ = false;
  EntryId movedFolders_ = 0;
  std::vector<EntryId> primaryFolders_, jolietFolders_;  // in path table order
  PathTable primaryTable_, jolietTable_;
  std::uint32_t dataSector_ = 0;
  std::uint32_t imageSectors_ = 0;
};

}  // namespace halvecor::iso

/*
 * Turns an ImageTree into the layout of an ISO 9660 image with Rock Ridge and Joliet trees. The
 * constructor runs its steps in a fixed order. checkEntries records problems and Joliet names;
 * moveDeepFolders puts folders deeper than eight levels under RR_MOVED. namePrimaryEntries gives
 * unique primary identifiers and sorts records; orderFolders builds the path-table orders and
 * numbers; placeEverything gives out sectors. Each step reads what the earlier ones left in
 * nodes_. The record builders primaryFields, jolietFields and rockRidge also size each directory,
 * so a directory's size comes from the very records it holds.
 */
#include "iso/ImageLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "iso/Bytes.h"
#include "iso/IsoNames.h"

namespace halvecor::iso {
namespace {

constexpr std::size_t kMaxPosixName = 255;
constexpr std::size_t kMaxJolietName = 64;
constexpr std::size_t kMaxPrimaryLevels = 8;
constexpr std::size_t kMaxFolderIdentifier = 31;
constexpr std::size_t kMaxFileIdentifier = 30;  // name, ".", extension; ";1" follows
constexpr std::size_t kMaxExtension = 8;
constexpr std::size_t kMaxNameEntry = 250;      // an NM entry holds 255 bytes with its head
// The largest size the 32-bit size field of a record can hold.
constexpr ByteCount kLargestFile = 0xFFFFFFFFLL;
// Octal modes: folders are readable and searchable by all, and files are readable by all, with no
// write bit.
constexpr std::uint32_t kFolderMode = 040555, kFileMode = 0100444;

constexpr std::string_view kMovedFoldersIso = "RR_MOVED";
constexpr std::string_view kMovedFoldersPosix = ".rr_moved";
constexpr std::string_view kRockRidgeId = "RRIP_1991A";
constexpr std::string_view kRockRidgeDescription =
    "THE ROCK RIDGE INTERCHANGE PROTOCOL PROVIDES SUPPORT FOR POSIX FILE SYSTEM SEMANTICS";
// Free text: readers go by the identifier.
constexpr std::string_view kRockRidgeSource = "IEEE P1282, THE ROCK RIDGE INTERCHANGE PROTOCOL";

std::string quotedPath(const ImageTree& tree, EntryId id) {
  return "\"" + tree.pathOf(id) + "\"";
}

// Unique identifiers within one directory of the primary tree. Two identifiers clash when their
// names and extensions are equal, whatever their kind, since the records are sorted by those alone.
class PrimaryNamer {
 public:
  std::string folder(std::string_view name) {
    return unique(dCharacters(name), "", false);
  }
  std::string file(std::string_view name) {
    // The last dot splits the name: "a.b.wav" gives the base dCharacters("a.b") and the extension
    // dCharacters("wav"), and the extension is cut to 8 characters.
    const auto dot = name.rfind('.');
    std::string base = dCharacters(name.substr(0, dot)), extension;
    if (dot != std::string_view::npos) extension = dCharacters(name.substr(dot + 1)).substr(0, kMaxExtension);
    // A name such as "." that leaves nothing on either side still gets an identifier.
    if (base.empty() && extension.empty()) base = "_";
    return unique(std::move(base), std::move(extension), true);
  }
  // A folder's key is its name followed by a dot with no extension; reserving it keeps every entry
  // from taking that name.
  void reserve(std::string_view folderName) { used_.insert(std::string(folderName) + "."); }

 private:
  std::string unique(std::string base, std::string extension, bool isFile) {
    // A file's name, dot and extension share 30 characters, so the name gets 29 less the
    // extension: an extension of 3 leaves 26. Folders get 31.
    const std::size_t room = isFile ? kMaxFileIdentifier - 1 - extension.size() : kMaxFolderIdentifier;
    std::string name = base.substr(0, room);
    // On a clash, a counter kept per original key adds _1, _2 and so on, cutting the base to make
    // room. With room 26, "_1" leaves 24 characters of base. A later clash of the same key goes on
    // from the last number tried.
    if (!used_.insert(name + "." + extension).second) {
      unsigned& counter = next_[name + "." + extension];
      do {
        const std::string suffix = "_" + std::to_string(++counter);
        name = base.substr(0, room - suffix.size()) + suffix;
      } while (!used_.insert(name + "." + extension).second);
    }
    // Files get the version ";1"; folders carry neither a dot nor a version.
    return isFile ? name + "." + extension + ";1" : name;
  }

  std::unordered_set<std::string> used_;
  std::unordered_map<std::string, unsigned> next_;
};

// The order of records in a primary directory: by name, then extension.
bool primaryBefore(std::string_view a, std::string_view b) {
  // Drops the version and splits at the first dot; the pairs compare name first, then extension,
  // byte by byte, so "A.TXT;1" comes before "A_1.TXT;1".
  const auto cut = [](std::string_view id) {
    const auto version = id.find(';');
    id = id.substr(0, version);
    const auto dot = id.find('.');
    return std::pair{id.substr(0, dot), dot == std::string_view::npos ? std::string_view{} : id.substr(dot + 1)};
  };
  return cut(a) < cut(b);
}

// Only a-z are folded, matching the Windows rule the clash check below keeps.
std::u16string foldedAscii(std::u16string name) {
  for (auto& unit : name)
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
  return name;
}

// Writes each UTF-16 unit big-endian, two bytes per unit, the form Joliet names take.
std::size_t putUtf16Be(std::uint8_t* out, std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes::putBe16(out + 2 * i, static_cast<std::uint16_t>(text[i]));
  return 2 * text.size();
}

}  // namespace

ImageLayout::ImageLayout(ImageTree tree, ImageVolume volume)
    : tree_(std::move(tree)), volume_(std::move(volume)), nodes_(tree_.size()) {
  // The root is marked here because checkEntries starts at entry 1 and never visits it.
  nodes_[ImageTree::kRoot].folder = true;
  // The order is needed: names depend on which folders moved, path-table orders on sorted
  // children, and sectors on names and orders.
  checkEntries();
  moveDeepFolders();
  namePrimaryEntries();
  orderFolders();
  placeEverything();
}

void ImageLayout::problem(ImageProblem::Kind kind, EntryId entry, const std::string& reason) {
  // A problem at the root gets no path in front; its reason names what is wrong.
  problems_.push_back({kind, entry, (entry == ImageTree::kRoot ? std::string{} : quotedPath(tree_, entry) + " ") + reason});
}

void ImageLayout::checkEntries() {
  using Kind = ImageProblem::Kind;
  const auto& id = volume_.primaryId;
  // The primary identifier passes only when dCharacters leaves it unchanged and it has at most 32
  // characters.
  if (id.size() > 32 || dCharacters(id) != id)
    problem(Kind::VolumeId, ImageTree::kRoot, "The volume identifier \"" + id + "\" is not up to 32 of A-Z, 0-9 and _");
  const auto joliet = utf16FromUtf8(volume_.jolietId);
  // utf16FromUtf8 gives nothing for text that is not UTF-8, and that also makes a bad identifier.
  if (!joliet || joliet->size() > 16 || std::any_of(joliet->begin(), joliet->end(), jolietForbids))
    problem(Kind::VolumeId, ImageTree::kRoot,
            "The Joliet volume identifier \"" + volume_.jolietId + "\" is not up to 16 characters Joliet allows");

  // Marks the entries whose Joliet name came from their own name; those given "_" are passed over
  // in the clash check below.
  std::vector<bool> named(tree_.size());
  for (EntryId i = 1; i < tree_.size(); ++i) {
    const TreeEntry& entry = tree_.entry(i);
    Node& node = nodes_[i];
    node.folder = entry.folder;
    node.isoParent = entry.parent;
    // Joliet children are gathered in entry order here and sorted later in orderFolders.
    nodes_[entry.parent].jolietChildren.push_back(i);
    if (entry.folder) ++nodes_[entry.parent].subfolders;
    // The file is still laid out, with a size of 0, as placeEverything shows.
    if (!entry.folder && entry.size > kLargestFile)
      problem(Kind::FileTooLarge, i, "is 4 GiB or more: Windows reads no ISO 9660 file that large");

    if (entry.name.empty() || entry.name == "." || entry.name == "..") {
      problem(Kind::NotAName, i, "is not a name a disc can hold");
      node.jolietName = u"_";
      // Skips the remaining checks and leaves named false.
      continue;
    }
    if (entry.name.size() > kMaxPosixName)
      problem(Kind::NameTooLong, i, "has a name over 255 bytes, longer than POSIX allows");
    auto wide = utf16FromUtf8(entry.name);
    if (!wide) {
      problem(Kind::NotUtf8, i, "has a name that is not UTF-8");
      node.jolietName = u"_";
      continue;
    }
    if (wide->size() > kMaxJolietName) {
      problem(Kind::JolietNameTooLong, i,
              "has a name of " + std::to_string(wide->size()) + " UTF-16 units, more than Joliet's 64");
      // The name is cut to 64 units so the layout can go on; the problem stays recorded.
      wide->resize(kMaxJolietName);
    }
    if (std::any_of(wide->begin(), wide->end(), jolietForbids))
      problem(Kind::JolietForbidden, i, "has a character Joliet forbids in a name (a control, * / : ; ? or \\)");
    node.jolietName = std::move(*wide);

    named[i] = true;
  }

  // Names that differ in ASCII letter case only are one name to Windows.
  std::unordered_map<std::u16string, EntryId> seen;
  // Only folders with two or more children can clash. One map is reused and cleared per folder:
  // "Readme.txt" and "README.TXT" fold alike, and the one met second is reported.
  for (EntryId folder = 0; folder < tree_.size(); ++folder) {
    if (nodes_[folder].jolietChildren.size() < 2) continue;
    seen.clear();
    for (EntryId child : nodes_[folder].jolietChildren) {
      if (!named[child]) continue;
      const auto [at, fresh] = seen.emplace(foldedAscii(nodes_[child].jolietName), child);
      if (!fresh)
        problem(ImageProblem::Kind::SameName, child,
                "has the same name as " + quotedPath(tree_, at->second) + " to Windows");
    }
  }
}

void ImageLayout::moveDeepFolders() {
  // The root is the first level; a folder that would be the ninth goes to RR_MOVED (the second),
  // its contents below it from the third on.
  std::vector<std::uint8_t> level(nodes_.size(), 1);
  // Needs each parent to have a lower id than its children, so that its level is set before
  // theirs.
  for (EntryId i = 1; i < tree_.size(); ++i) {
    if (!nodes_[i].folder) continue;
    std::size_t here = level[tree_.entry(i).parent] + 1u;
    if (here > kMaxPrimaryLevels) {
      nodes_[i].moved = true;
      hasMovedFolders_ = true;
      // A moved folder sits at level 3 under RR_MOVED and its subfolders count on from there: a
      // folder that would be level 9 becomes 3, and its child 4.
      here = 3;
    }
    level[i] = static_cast<std::uint8_t>(here);
  }
  if (!hasMovedFolders_) return;
  // RR_MOVED takes the id just past the tree's entries; having no tree entry, it is tested with
  // isMovedFolders before tree_ is read.
  movedFolders_ = static_cast<EntryId>(nodes_.size());
  Node moved;
  moved.folder = true;
  moved.isoName = std::string(kMovedFoldersIso);
  nodes_.push_back(std::move(moved));
  // Counts as a subfolder of the root, for the root's link count in PX.
  ++nodes_[ImageTree::kRoot].subfolders;
  for (EntryId i = 1; i < tree_.size(); ++i)
    if (nodes_[i].moved) {
      // Only the primary tree moves them; Joliet keeps each folder under its real parent.
      nodes_[i].isoParent = movedFolders_;
      nodes_[movedFolders_].primaryChildren.push_back(i);
    }
}

void ImageLayout::namePrimaryEntries() {
  for (EntryId folder = 0; folder < nodes_.size(); ++folder) {
    Node& parent = nodes_[folder];
    if (!parent.folder) continue;
    PrimaryNamer namer;
    // Each moved folder gets its real name here, made unique among the other moved folders.
    if (isMovedFolders(folder)) {
      for (EntryId child : parent.primaryChildren) nodes_[child].isoName = namer.folder(tree_.entry(child).name);
    } else {
      // RR_MOVED's name is reserved first, so no entry of the root takes it.
      if (folder == ImageTree::kRoot && hasMovedFolders_) namer.reserve(kMovedFoldersIso);
      parent.primaryChildren.insert(parent.primaryChildren.end(), parent.jolietChildren.begin(),
                                    parent.jolietChildren.end());
      for (EntryId child : parent.jolietChildren) {
        Node& node = nodes_[child];
        // A moved folder is named twice: here with its placeholder name in its real parent, and
        // under RR_MOVED with its isoName.
        const std::string& name = tree_.entry(child).name;
        (node.moved ? node.placeholderName : node.isoName) = node.folder ? namer.folder(name) : namer.file(name);
      }
      // RR_MOVED joins the root's records only after the naming, since its name was reserved, not
      // given.
      if (folder == ImageTree::kRoot && hasMovedFolders_) parent.primaryChildren.push_back(movedFolders_);
    }
    // A moved folder's id is in the lists of both its real parent and RR_MOVED; isPlaceholderIn
    // picks which name counts in this folder.
    std::sort(parent.primaryChildren.begin(), parent.primaryChildren.end(), [&](EntryId a, EntryId b) {
      const auto& nameA = isPlaceholderIn(a, folder) ? nodes_[a].placeholderName : nodes_[a].isoName;
      const auto& nameB = isPlaceholderIn(b, folder) ? nodes_[b].placeholderName : nodes_[b].isoName;
      return primaryBefore(nameA, nameB);
    });
  }
}

void ImageLayout::orderFolders() {
  // Joliet records sort by the UTF-16 unit values of the whole name.
  for (auto& node : nodes_)
    std::sort(node.jolietChildren.begin(), node.jolietChildren.end(),
              [&](EntryId a, EntryId b) { return nodes_[a].jolietName < nodes_[b].jolietName; });

  // The path tables' order: by level, then by the parent's number, then by identifier, which is a
  // breadth-first walk over directories whose records are already sorted.
  primaryFolders_ = {ImageTree::kRoot};
  for (std::size_t at = 0; at < primaryFolders_.size(); ++at) {
    const EntryId folder = primaryFolders_[at];
    // Placeholders are skipped, so a moved folder is numbered once, where RR_MOVED lists it.
    for (EntryId child : nodes_[folder].primaryChildren)
      if (nodes_[child].folder && !isPlaceholderIn(child, folder)) primaryFolders_.push_back(child);
  }
  jolietFolders_ = {ImageTree::kRoot};
  for (std::size_t at = 0; at < jolietFolders_.size(); ++at)
    for (EntryId child : nodes_[jolietFolders_[at]].jolietChildren)
      if (nodes_[child].folder) jolietFolders_.push_back(child);

  // Numbers above 65,535 would wrap in the cast below; the problem is recorded and the numbering
  // still goes on.
  if (primaryFolders_.size() > std::numeric_limits<std::uint16_t>::max()) {
    problem(ImageProblem::Kind::TooManyFolders, ImageTree::kRoot,
            "The disc has " + std::to_string(primaryFolders_.size()) +
                " folders; an ISO 9660 path table numbers at most 65,535");
  }
  // Path-table numbers start at 1 with the root; the Joliet numbers follow their own order.
  for (std::size_t i = 0; i < primaryFolders_.size(); ++i)
    nodes_[primaryFolders_[i]].primaryNumber = static_cast<std::uint16_t>(i + 1);
  for (std::size_t i = 0; i < jolietFolders_.size(); ++i)
    nodes_[jolietFolders_[i]].jolietNumber = static_cast<std::uint16_t>(i + 1);
}

// Sizes a primary directory by building each record's fields and Rock Ridge entries and placing
// them. It also counts the continuation sectors needed; the packer starts at sector 0, as only the
// count matters here.
std::uint32_t ImageLayout::primaryDirectoryBytes(EntryId folder, std::uint32_t& continuationSectors) const {
  std::vector<Record> records;
  primaryRecords(folder, records);
  SystemUse fields;
  std::uint8_t identifier[256];
  std::size_t end = 0;
  ContinuationPacker continuations(0);
  for (const Record& record : records) {
    const RecordFields recordFields = primaryFields(record, identifier);
    fields.clear();
    rockRidge(record, fields);
    const SystemUsePlacement placement = placeSystemUse(fields, recordFields.identifierLength);
    placeRecord(end, recordLength(recordFields.identifierLength, placement));
    if (placement.continued()) continuations.place(placement.overflowBytes);
  }
  continuationSectors = continuations.sectors();
  // Rounded up to whole sectors: 2,100 bytes of records take 4,096.
  return static_cast<std::uint32_t>(sectorsFor(end) * kSectorBytes);
}

// Joliet records carry no SUSP fields, so their placement is empty.
std::uint32_t ImageLayout::jolietDirectoryBytes(EntryId folder) const {
  std::vector<Record> records;
  jolietRecords(folder, records);
  std::uint8_t identifier[256];
  std::size_t end = 0;
  for (const Record& record : records)
    placeRecord(end, recordLength(jolietFields(record, identifier).identifierLength, {}));
  return static_cast<std::uint32_t>(sectorsFor(end) * kSectorBytes);
}

void ImageLayout::placeEverything() {
  // After the terminator come the path tables, then the primary directories, each followed by its
  // continuation areas, then the Joliet directories, then the file data.
  std::uint64_t sector = kTerminatorSector + 1;
  const auto pathTable = [&](const std::vector<EntryId>& folders, auto identifier, PathTable& table) {
    std::uint64_t bytes = 0;
    for (EntryId folder : folders) {
      const std::size_t length = identifier(folder).size();
      // A path-table record is 8 bytes plus the identifier, padded to even: an identifier of 5
      // takes 14.
      bytes += 8 + length + length % 2;
    }
    table.bytes = static_cast<std::uint32_t>(bytes);
    table.lSector = static_cast<std::uint32_t>(sector);
    sector += sectorsFor(bytes);
    // The L copy of each table is followed by its M copy, of the same number of sectors.
    table.mSector = static_cast<std::uint32_t>(sector);
    sector += sectorsFor(bytes);
  };
  pathTable(primaryFolders_, [&](EntryId f) { return primaryIdentifier(f); }, primaryTable_);
  pathTable(jolietFolders_, [&](EntryId f) { return jolietIdentifier(f); }, jolietTable_);

  // Directories get sectors in path-table order, so their extents rise in that order.
  for (EntryId folder : primaryFolders_) {
    Node& node = nodes_[folder];
    std::uint32_t continuationSectors = 0;
    node.bytes = primaryDirectoryBytes(folder, continuationSectors);
    node.extent = static_cast<std::uint32_t>(sector);
    sector += node.bytes / kSectorBytes;
    node.continuationSector = static_cast<std::uint32_t>(sector);
    sector += continuationSectors;
  }
  for (EntryId folder : jolietFolders_) {
    Node& node = nodes_[folder];
    node.jolietBytes = jolietDirectoryBytes(folder);
    node.jolietExtent = static_cast<std::uint32_t>(sector);
    sector += node.jolietBytes / kSectorBytes;
  }
  dataSector_ = static_cast<std::uint32_t>(sector);
  for (EntryId i = 1; i < tree_.size(); ++i) {
    if (nodes_[i].folder) continue;
    const ByteCount size = tree_.entry(i).size;
    Node& node = nodes_[i];
    // The extent is capped at the largest 32-bit sector; going past it is reported below.
    node.extent = static_cast<std::uint32_t>(std::min<std::uint64_t>(sector, 0xFFFFFFFFu));
    // A file too large for the size field is laid out as empty and takes no sectors.
    node.bytes = size > kLargestFile ? 0 : static_cast<std::uint32_t>(size);
    // Each file starts a fresh sector. One byte takes a sector, but 0 bytes take none, so an empty
    // file's extent is the next file's too.
    sector += sectorsFor(node.bytes);
  }
  if (sector > 0xFFFFFFFFu)
    problem(ImageProblem::Kind::ImageTooLarge, ImageTree::kRoot,
            "The disc takes more than 2^32 sectors of 2,048 bytes, more than an ISO 9660 image can number");
  imageSectors_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(sector, 0xFFFFFFFFu));
}

IsoTime ImageLayout::modified(EntryId node) const {
  // RR_MOVED has no tree entry and takes the root's time.
  return tree_.entry(isMovedFolders(node) ? ImageTree::kRoot : node).modified;
}

std::string_view ImageLayout::posixName(EntryId node) const {
  // RR_MOVED shows to POSIX readers as .rr_moved; other names are cut to 255 bytes, the limit
  // reported in checkEntries.
  if (isMovedFolders(node)) return kMovedFoldersPosix;
  return std::string_view(tree_.entry(node).name).substr(0, kMaxPosixName);
}

std::string ImageLayout::primaryIdentifier(EntryId folder) const {
  // The root's identifier is a single zero byte.
  return folder == ImageTree::kRoot ? std::string(1, '\0') : nodes_[folder].isoName;
}

std::string ImageLayout::jolietIdentifier(EntryId folder) const {
  if (folder == ImageTree::kRoot) return std::string(1, '\0');
  std::uint8_t buffer[2 * kMaxJolietName];
  const std::size_t length = putUtf16Be(buffer, nodes_[folder].jolietName);
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

void ImageLayout::primaryRecords(EntryId folder, std::vector<Record>& out) const {
  out.clear();
  // Every directory starts with its self and parent records, ahead of its sorted children.
  out.push_back({Role::Self, folder});
  out.push_back({Role::Parent, folder});
  for (EntryId child : nodes_[folder].primaryChildren)
    out.push_back({isPlaceholderIn(child, folder) ? Role::Placeholder : Role::Child, child});
}

void ImageLayout::jolietRecords(EntryId folder, std::vector<Record>& out) const {
  out.clear();
  out.push_back({Role::Self, folder});
  out.push_back({Role::Parent, folder});
  for (EntryId child : nodes_[folder].jolietChildren) out.push_back({Role::Child, child});
}

RecordFields ImageLayout::primaryFields(const Record& record, std::uint8_t* idBuffer) const {
  const Node& node = nodes_[record.node];
  RecordFields fields;
  fields.identifier = idBuffer;
  switch (record.role) {
    case Role::Self:
    case Role::Parent: {
      // The parent record points at the primary parent, which for a moved folder is RR_MOVED,
      // while its time comes from the real parent.
      const EntryId folder = record.role == Role::Self ? record.node : node.isoParent;
      fields.extent = nodes_[folder].extent;
      fields.bytes = nodes_[folder].bytes;
      fields.modified = modified(record.role == Role::Self ? record.node : realParent(record.node));
      fields.folder = true;
      idBuffer[0] = record.role == Role::Self ? 0 : 1;
      fields.identifierLength = 1;
      return fields;
    }
    case Role::Child:
    case Role::Placeholder: {
      const std::string& name = record.role == Role::Child ? node.isoName : node.placeholderName;
      fields.extent = node.extent;
      // A placeholder has no data of its own: its size is 0 and it is not marked a folder. Its
      // extent is the moved folder's, which its CL entry also names.
      fields.bytes = record.role == Role::Child ? node.bytes : 0;
      fields.modified = modified(record.node);
      fields.folder = record.role == Role::Child && node.folder;
      std::memcpy(idBuffer, name.data(), name.size());
      fields.identifierLength = name.size();
      return fields;
    }
  }
  return fields;
}

RecordFields ImageLayout::jolietFields(const Record& record, std::uint8_t* idBuffer) const {
  const Node& node = nodes_[record.node];
  RecordFields fields;
  fields.identifier = idBuffer;
  if (record.role == Role::Self || record.role == Role::Parent) {
    // Joliet has no moved folders, so the parent record always names the real parent.
    const EntryId folder = record.role == Role::Self ? record.node : realParent(record.node);
    fields.extent = nodes_[folder].jolietExtent;
    fields.bytes = nodes_[folder].jolietBytes;
    fields.modified = modified(folder);
    fields.folder = true;
    idBuffer[0] = record.role == Role::Self ? 0 : 1;
    fields.identifierLength = 1;
    return fields;
  }
  // Folders point at their Joliet directory; files share their data extent with the primary tree.
  fields.extent = node.folder ? node.jolietExtent : node.extent;
  fields.bytes = node.folder ? node.jolietBytes : node.bytes;
  fields.modified = modified(record.node);
  fields.folder = node.folder;
  fields.identifierLength = putUtf16Be(idBuffer, node.jolietName);
  return fields;
}

void ImageLayout::rockRidge(const Record& record, SystemUse& out) const {
  const auto attributes = [&](EntryId node) {
    const bool folder = nodes_[node].folder;
    // PX holds the mode and the link count, both-endian: a folder has 2 links plus its subfolders,
    // a file has 1.
    std::uint8_t* px = out.add('P', 'X', 36);
    bytes::putBoth32(px, folder ? kFolderMode : kFileMode);
    bytes::putBoth32(px + 8, folder ? 2 + nodes_[node].subfolders : 1);
    // TF holds three 7-byte times after its flags byte: 4 + 1 + 21 = 26 bytes.
    std::uint8_t* tf = out.add('T', 'F', 5 + 3 * 7);
    tf[0] = 0x0E;  // modification, access and attribute change, in the short form
    for (int i = 0; i < 3; ++i) putRecordTime(tf + 1 + 7 * i, modified(node));
  };
  const auto location = [&](char first, char second, std::uint32_t sector) {
    bytes::putBoth32(out.add(first, second, 12), sector);
  };
  const EntryId node = record.node;
  switch (record.role) {
    case Role::Self:
      if (node == ImageTree::kRoot) {
        // SP marks the use of SUSP and comes first in the root's self record.
        std::uint8_t* sp = out.add('S', 'P', 7);
        sp[0] = 0xBE;
        sp[1] = 0xEF;
      }
      attributes(node);
      if (node == ImageTree::kRoot) {
        // ER names Rock Ridge: 8 bytes of head and lengths, then the three texts end to end.
        std::uint8_t* er = out.add('E', 'R', 8 + kRockRidgeId.size() + kRockRidgeDescription.size() +
                                                  kRockRidgeSource.size());
        er[0] = static_cast<std::uint8_t>(kRockRidgeId.size());
        er[1] = static_cast<std::uint8_t>(kRockRidgeDescription.size());
        er[2] = static_cast<std::uint8_t>(kRockRidgeSource.size());
        er[3] = 1;
        std::uint8_t* text = er + 4;
        for (std::string_view part : {kRockRidgeId, kRockRidgeDescription, kRockRidgeSource}) {
          std::memcpy(text, part.data(), part.size());
          text += part.size();
        }
      }
      return;
    case Role::Parent:
      attributes(realParent(node));
      // The parent record of a moved folder carries PL, pointing at its real parent's directory.
      if (nodes_[node].moved) location('P', 'L', nodes_[realParent(node)].extent);
      return;
    case Role::Child:
    case Role::Placeholder: {
      attributes(node);
      std::string_view name = posixName(node);
      do {
        // Names over 250 bytes are split over NM entries: a 255-byte name gives one of 250 with
        // CONTINUE set, then one of 5.
        const std::size_t piece = std::min(name.size(), kMaxNameEntry);
        std::uint8_t* nm = out.add('N', 'M', 5 + piece);
        nm[0] = piece < name.size() ? 1 : 0;  // CONTINUE: the name goes on in the next NM
        std::memcpy(nm + 1, name.data(), piece);
        name.remove_prefix(piece);
      } while (!name.empty());
      // A placeholder points at the moved directory with CL, and the moved folder's own record
      // under RR_MOVED carries RE.
      if (record.role == Role::Placeholder) location('C', 'L', nodes_[node].extent);
      if (record.role == Role::Child && nodes_[node].moved) out.add('R', 'E', 4);
      return;
    }
  }
}

}  // namespace halvecor::iso

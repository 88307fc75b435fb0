/*
 * Reads an ISO 9660 image back into a list of entries. The constructor scans the volume
 * descriptors and picks whose names to read: Rock Ridge when the root's "." record carries SP and
 * Rock Ridge entries, else Joliet when there is one, each subject to the caller's choice. walk
 * reads directories from a stack, parses each record's System Use entries through readSystemUse,
 * follows CL placeholders to relocated folders and hides RR_MOVED, handing each entry to a
 * visitor. Every read goes through readExact, which refuses ranges past the image's end; damage
 * found while walking is reported through finding and the part is skipped, not thrown.
 */
#include "iso/ImageReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "iso/Bytes.h"
#include "iso/DirectoryRecords.h"
#include "iso/IsoNames.h"

namespace halvecor::iso {
namespace {

// Bounds the descriptor scan, so an image with no terminator cannot keep it reading.
constexpr std::uint32_t kMaxDescriptors = 64;
// Caps on what one directory or record can make the reader allocate or follow: 64 MiB per
// directory, 64 KiB per continuation area, 64 continuation hops, 1,000 folder levels, and lengths
// of Rock Ridge names and link targets.
constexpr std::uint32_t kMaxDirectoryBytes = 64u << 20;
constexpr std::uint32_t kMaxContinuationBytes = 64u << 10;
constexpr int kMaxContinuations = 64;
constexpr unsigned kMaxDepth = 1000;
constexpr std::size_t kMaxNameBytes = 1024;
constexpr std::size_t kMaxLinkBytes = 4096;
// POSIX file-type bits of a mode, in octal, matched against a PX entry's mode.
constexpr std::uint32_t kTypeMask = 0170000, kFolderType = 0040000, kFileType = 0100000, kLinkType = 0120000;

// Identifier fields are padded to their width, so a 32-byte field holding "DISC" and 28 spaces
// gives "DISC".
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// Takes big-endian UTF-16 units two bytes at a time, so an odd last byte is dropped; lossy is
// handed on to utf8FromUtf16.
std::string wideText(const std::uint8_t* data, std::size_t size, bool* lossy = nullptr) {
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < size; i += 2) wide += static_cast<char16_t>(bytes::be16(data + i));
  return utf8FromUtf16(wide, lossy);
}

// A name without its version (";1") and, for the primary tree, the dot of an empty extension.
std::string withoutVersion(std::string name, bool primary) {
  // rfind takes the last semicolon: "README.TXT;1" gives "README.TXT".
  if (const auto semicolon = name.rfind(';'); semicolon != std::string::npos) name.resize(semicolon);
  // "NOEXT.;1" becomes "NOEXT." and then "NOEXT"; size > 1 keeps a name that is only ".".
  if (primary && name.size() > 1 && name.back() == '.') name.pop_back();
  return name;
}

// Paths are joined with '/', so a name holding a slash or NUL, or a dot name, cannot stand as one
// path component.
bool usableName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// The root's path is empty, so its children's paths have no leading slash.
std::string joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

// What the SUSP entries of one record say.
struct ImageReader::Fields {
  bool sharing = false;     // SP: the protocol is in use
  // SP's count of bytes to skip before the System Use entries of every later record.
  std::uint8_t skip = 0;
  bool rockRidge = false;   // ER of Rock Ridge, or its entries
  // Set only by an NM entry naming the entry itself, not one flagged as current or parent folder.
  bool hasName = false;
  std::string name;
  std::optional<std::uint32_t> mode;
  std::optional<IsoTime> modified;
  bool link = false;
  std::string linkTarget;
  bool linkJoin = false;    // the last component goes on in the next one
  // CL: the extent of a relocated folder's real directory.
  std::optional<std::uint32_t> childLink;
  // RE: this record is a moved folder, reached instead through its CL placeholder.
  bool relocated = false;
};

ImageReader::ImageReader(ImageSource& source, std::optional<Names> tree)
    : source_(source), imageBytes_(source.size()) {
  // The first descriptor lies in the sector right after the system area, so the image must reach
  // at least that far.
  if (imageBytes_ < std::uint64_t{kSystemAreaSectors + 1} * kSectorBytes)
    throw ImageFormatError("The image is too small to hold an ISO 9660 volume");
  std::uint8_t sector[kSectorBytes];
  bool primary = false;
  std::uint32_t jolietExtent = 0, jolietBytes = 0;
  bool joliet = false;
  // One descriptor per sector; the scan ends at the first sector that cannot be read, lacks
  // "CD001" or is the terminator, type 255. Only the first primary and first Joliet descriptor are
  // taken.
  for (std::uint32_t at = kSystemAreaSectors; at < kSystemAreaSectors + kMaxDescriptors; ++at) {
    if (!readExact(std::uint64_t{at} * kSectorBytes, sector, kSectorBytes)) break;
    if (std::memcmp(sector + 1, "CD001", 5) != 0 || sector[0] == 255) break;
    // The root's directory record sits at offset 156 of primary and supplementary descriptors
    // alike.
    const std::uint8_t* root = sector + 156;
    // Type 1 is primary. Type 2 is taken as Joliet only with one of the escape sequences "%/@",
    // "%/C" or "%/E" at 88, a whole root record and 2,048-byte blocks; any other is passed over.
    if (sector[0] == 1 && !primary) {
      // All extents are counted in 2,048-byte sectors, so another block size is refused rather
      // than misread.
      if (bytes::le16(sector + 128) != kSectorBytes)
        throw ImageFormatError("The image's blocks are of " + std::to_string(bytes::le16(sector + 128)) +
                               " bytes; only 2,048 are read");
      primary = true;
      primaryVolumeId_ = trimmed(std::string(reinterpret_cast<const char*>(sector + 40), 32));
      // Both-endian fields are read from their little-endian half: volume size at 80, and the root
      // record's extent at 2 and data length at 10.
      volumeBytes_ = std::uint64_t{bytes::le32(sector + 80)} * kSectorBytes;
      if (root[0] < 34) throw ImageFormatError("The primary volume's root record is malformed");
      rootExtent_ = bytes::le32(root + 2);
      rootBytes_ = bytes::le32(root + 10);
    } else if (sector[0] == 2 && !joliet && sector[88] == '%' && sector[89] == '/' &&
               (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E') && root[0] >= 34 &&
               bytes::le16(sector + 128) == kSectorBytes) {
      joliet = true;
      // The Joliet identifier is big-endian UTF-16, 16 units in the 32-byte field.
      jolietVolumeId_ = trimmed(wideText(sector + 40, 32));
      jolietExtent = bytes::le32(root + 2);
      jolietBytes = bytes::le32(root + 10);
    }
  }
  if (!primary) throw ImageFormatError("The image has no ISO 9660 primary volume descriptor");
  // 68 bytes is the least a directory holds: two 34-byte records, "." and "..".
  if (std::uint64_t{rootExtent_} * kSectorBytes + rootBytes_ > imageBytes_ || rootBytes_ < 68)
    throw ImageFormatError("The primary volume's root directory lies outside the image");

  // Rock Ridge: an SP entry at the start of the root's "." record, and Rock Ridge's ER or entries.
  std::uint8_t self[kSectorBytes];
  if (!readExact(std::uint64_t{rootExtent_} * kSectorBytes, self, kSectorBytes))
    throw ImageFormatError("The primary volume's root directory cannot be read");
  // Both lengths come from the record itself, so they are checked to lie within it before an
  // offset is taken from them.
  const std::size_t length = self[0], idLength = self[32];
  if (length >= 34 && 33 + idLength <= length) {
    // System Use begins after the identifier plus one padding byte when its length is even; the
    // root's one-byte identifier starts it at 34.
    const std::size_t start = 33 + idLength + (idLength % 2 == 0 ? 1 : 0);
    if (start < length) {
      Fields fields;
      readSystemUse(self + start, length - start, fields, "");
      // Rock Ridge names are used when SP and Rock Ridge are both found and the caller asked for
      // them or for nothing; suspSkip_ then applies to every later record.
      if (fields.sharing && fields.rockRidge && (!tree || tree == Names::RockRidge)) {
        names_ = Names::RockRidge;
        suspSkip_ = fields.skip;
      }
    }
  }
  // Otherwise the Joliet root replaces the primary one, unless the caller asked for primary names,
  // after the same bounds check.
  if (names_ != Names::RockRidge && joliet && tree != Names::Primary) {
    if (std::uint64_t{jolietExtent} * kSectorBytes + jolietBytes > imageBytes_ || jolietBytes < 68)
      throw ImageFormatError("The Joliet volume's root directory lies outside the image");
    names_ = Names::Joliet;
    rootExtent_ = jolietExtent;
    rootBytes_ = jolietBytes;
  }
}

bool ImageReader::readExact(std::uint64_t offset, void* data, std::size_t size) {
  // Comparing size with imageBytes_ - offset avoids the overflow offset + size could reach; a
  // short read from the source counts as failure.
  if (offset > imageBytes_ || size > imageBytes_ - offset) return false;
  return source_.readAt(offset, data, size) == size;
}

// Fields accumulate across entries and continuation areas, so an NM name split over several
// entries or a CE hop is joined in one string. Each pass parses one area; a CE location is held
// and followed after the pass, its area replacing data and size.
void ImageReader::readSystemUse(const std::uint8_t* data, std::size_t size, Fields& fields,
                                const std::string& path) {
  std::vector<std::uint8_t> continuation;
  for (int hops = 0;; ++hops) {
    std::optional<std::uint32_t> nextSector, nextOffset, nextLength;
    std::size_t at = 0;
    // Each entry has two signature bytes, a length at 2, a version at 3, then its data, so fewer
    // than four bytes left cannot hold one.
    while (at + 4 <= size) {
      const std::uint8_t* entry = data + at;
      const std::size_t length = entry[2];
      if (length < 4 || length > size - at) {
        // A zero byte where an entry would start is taken as padding and ends the area without a
        // finding.
        if (entry[0] != 0) finding(path, "has a malformed Rock Ridge entry");
        break;
      }
      const std::string_view signature(reinterpret_cast<const char*>(entry), 2);
      if (signature == "ST") break;
      // SP must carry the check bytes 0xBE 0xEF at 4 and 5; byte 6 is the skip count.
      if (signature == "SP" && length >= 7 && entry[4] == 0xBE && entry[5] == 0xEF) {
        fields.sharing = true;
        fields.skip = entry[6];
      } else if (signature == "ER" && length >= 8) {
        const std::size_t idLength = entry[4];
        if (8 + idLength <= length) {
          const std::string_view id(reinterpret_cast<const char*>(entry + 8), idLength);
          // Any of these extension identifiers marks Rock Ridge; other ER entries are ignored.
          if (id == "RRIP_1991A" || id == "IEEE_P1282" || id == "IEEE_1282") fields.rockRidge = true;
        }
      } else if (signature == "RR" || signature == "PX" || signature == "NM" || signature == "TF") {
        fields.rockRidge = true;
        if (signature == "PX" && length >= 12) fields.mode = bytes::le32(entry + 4);
        // NM flag bits 0x02 and 0x04 mean current and parent folder, and such entries give no
        // name.
        if (signature == "NM" && length >= 5 && (entry[4] & 0x06) == 0) {
          fields.hasName = true;
          fields.name.append(reinterpret_cast<const char*>(entry + 5), length - 5);
          if (fields.name.size() > kMaxNameBytes) {
            finding(path, "has a Rock Ridge name longer than " + std::to_string(kMaxNameBytes) + " bytes");
            fields.name.resize(kMaxNameBytes);
          }
        }
        if (signature == "TF" && length >= 5) {
          const std::uint8_t flags = entry[4];
          // Flag 0x80 selects 17-byte stamps over 7-byte ones. Each set bit from 0 to 6 takes one
          // stamp in turn and bit 1 is modification: with flags 0x03, creation is at 5 and
          // modification at 12.
          const std::size_t stamp = (flags & 0x80) ? 17 : 7;
          std::size_t offset = 5;
          for (int bit = 0; bit < 7; ++bit) {
            if (!(flags & (1 << bit))) continue;
            if (offset + stamp > length) break;
            if (bit == 1) fields.modified = stamp == 17 ? volumeTime(entry + offset) : recordTime(entry + offset);
            offset += stamp;
          }
        }
      } else if (signature == "SL" && length >= 5) {
        fields.link = true;
        std::size_t offset = 5;
        // Each component is a flags byte, a length byte, then its bytes.
        while (offset + 2 <= length) {
          const std::uint8_t flags = entry[offset];
          const std::size_t componentLength = entry[offset + 1];
          if (offset + 2 + componentLength > length) {
            finding(path, "has a malformed Rock Ridge link");
            break;
          }
          std::string component;
          if (flags & 0x02) component = ".";
          else if (flags & 0x04) component = "..";
          else if (flags & 0x08) component = "";
          else component.assign(reinterpret_cast<const char*>(entry + offset + 2), componentLength);
          // The root flag restarts the target at "/". Otherwise a slash goes between components
          // unless the previous one had the continue flag or the target ends in one: "usr", "lib"
          // give "usr/lib"; root then "etc" gives "/etc".
          if (flags & 0x08) fields.linkTarget = "/";
          else if (!fields.linkJoin && !fields.linkTarget.empty() && fields.linkTarget.back() != '/')
            fields.linkTarget += '/';
          fields.linkTarget += component;
          fields.linkJoin = (flags & 0x01) != 0;
          offset += 2 + componentLength;
        }
        if (fields.linkTarget.size() > kMaxLinkBytes) fields.linkTarget.resize(kMaxLinkBytes);
      } else if (signature == "CL" && length >= 12) {
        fields.childLink = bytes::le32(entry + 4);
      } else if (signature == "RE") {
        fields.relocated = true;
      } else if (signature == "CE" && length >= 28) {
        // Block, offset and length, each from the little-endian half; a later CE in the same area
        // overrides an earlier one.
        nextSector = bytes::le32(entry + 4);
        nextOffset = bytes::le32(entry + 12);
        nextLength = bytes::le32(entry + 20);
      }
      at += length;
    }
    if (!nextSector) return;
    // hops caps the chain, so areas pointing at each other cannot loop forever.
    if (hops >= kMaxContinuations) {
      finding(path, "has more Rock Ridge continuations than a record can need");
      return;
    }
    // 64-bit arithmetic keeps a large sector number from wrapping; readExact then rejects an area
    // past the image's end.
    const std::uint64_t offset = std::uint64_t{*nextSector} * kSectorBytes + *nextOffset;
    if (*nextLength > kMaxContinuationBytes) {
      finding(path, "has a Rock Ridge continuation area of " + std::to_string(*nextLength) + " bytes");
      return;
    }
    continuation.resize(*nextLength);
    if (!readExact(offset, continuation.data(), continuation.size())) {
      finding(path, "has a Rock Ridge continuation area outside the image");
      return;
    }
    data = continuation.data();
    size = continuation.size();
  }
}

// A CL target must start with a "." record: at least 34 bytes, a one-byte identifier 0 and the
// directory flag; that record's data length is the folder's size.
std::optional<std::uint32_t> ImageReader::directoryBytesAt(std::uint32_t extent, const std::string& path) {
  std::uint8_t self[34];
  if (!readExact(std::uint64_t{extent} * kSectorBytes, self, sizeof self) || self[0] < 34 || self[32] != 1 ||
      self[33] != 0 || !(self[25] & 0x02)) {
    finding(path, "is a relocated folder whose directory cannot be read");
    return std::nullopt;
  }
  return bytes::le32(self + 10);
}

// True when each record after "." and ".." carries RE, so an empty directory passes; an unreadable
// directory or a malformed record gives false, and the folder is then shown.
bool ImageReader::holdsOnlyMovedFolders(const Directory& directory) {
  std::vector<std::uint8_t> data(directory.bytes);
  if (!readExact(std::uint64_t{directory.extent} * kSectorBytes, data.data(), data.size())) return false;
  std::size_t records = 0;
  for (std::size_t at = 0; at < data.size();) {
    const std::size_t length = data[at];
    if (length == 0) {
      // Records never cross a sector; a zero length byte means the rest of this sector is padding.
      at += kSectorBytes - at % kSectorBytes;
      continue;
    }
    if (length < 34 || at % kSectorBytes + length > kSectorBytes || 33u + data[at + 32] > length) return false;
    // The first two records are taken as "." and ".." without checking their identifiers.
    if (++records > 2) {
      const std::size_t idLength = data[at + 32];
      const std::size_t start = 33 + idLength + (idLength % 2 == 0 ? 1 : 0) + suspSkip_;
      Fields fields;
      if (start < length) readSystemUse(data.data() + at + start, length - start, fields, directory.path);
      if (!fields.relocated) return false;
    }
    at += length;
  }
  return true;
}

// pending is a stack, so each folder's entries are all visited before any of its subfolders are
// read, the last pushed first. seen holds every directory extent queued, the root's first, so a
// loop back or a second path to a directory is reported and not read again.
void ImageReader::walk(const std::function<void(const ImageEntry&)>& visit) {
  std::unordered_set<std::uint32_t> seen{rootExtent_};
  std::vector<Directory> pending{{rootExtent_, rootBytes_, "", 1}};
  std::vector<std::uint8_t> data;
  const bool rockRidge = names_ == Names::RockRidge, joliet = names_ == Names::Joliet;
  while (!pending.empty()) {
    const Directory directory = std::move(pending.back());
    pending.pop_back();
    // Directories are read whole, so their size is capped before allocating.
    if (directory.bytes > kMaxDirectoryBytes) {
      finding(directory.path, "has a directory of " + std::to_string(directory.bytes) + " bytes, too large to read");
      continue;
    }
    data.resize(directory.bytes);
    if (!readExact(std::uint64_t{directory.extent} * kSectorBytes, data.data(), data.size())) {
      finding(directory.path, "has a directory that lies outside the image");
      continue;
    }
    for (std::size_t at = 0; at < data.size();) {
      const std::size_t length = data[at];
      if (length == 0) {  // the rest of the sector is empty
        at += kSectorBytes - at % kSectorBytes;
        continue;
      }
      const std::uint8_t* record = data.data() + at;
      const std::size_t idLength = length >= 34 ? record[32] : 0;
      // The next record's start cannot be known after a malformed one, so the rest of its sector
      // is abandoned and reading resumes at the next.
      if (length < 34 || at % kSectorBytes + length > kSectorBytes || 33 + idLength > length) {
        finding(directory.path, "has a malformed directory record");
        at += kSectorBytes - at % kSectorBytes;
        continue;
      }
      at += length;
      // Identifier bytes 0 and 1 name "." and "..".
      if (idLength == 1 && (record[33] == 0 || record[33] == 1)) continue;  // "." and ".."

      Fields fields;
      if (rockRidge) {
        // The same start as for the root's "." record, plus the SP skip count.
        const std::size_t start = 33 + idLength + (idLength % 2 == 0 ? 1 : 0) + suspSkip_;
        if (start < length) readSystemUse(record + start, length - start, fields, directory.path);
      }
      if (fields.relocated) continue;  // shown where its CL placeholder stands
      std::string name;
      // Name precedence: the Rock Ridge NM name, then the Joliet identifier, then the primary
      // identifier without ";1" and an empty extension's dot.
      if (rockRidge && fields.hasName) {
        name = fields.name;
      } else if (joliet) {
        bool lossy = false;
        name = withoutVersion(wideText(record + 33, idLength, &lossy), false);
        // An odd identifier length leaves a byte wideText drops, so it is reported as decoding
        // does.
        if (lossy || idLength % 2) finding(joined(directory.path, name), "has a Joliet name that is not UTF-16");
      } else {
        name = withoutVersion(std::string(reinterpret_cast<const char*>(record + 33), idLength), true);
      }
      const std::string path = joined(directory.path, name);
      if (!usableName(name)) {
        finding(directory.path, "holds an entry without a usable name");
        continue;
      }
      const std::uint8_t flags = record[25];
      // Flag 0x80 marks a file continued in the next record's extent; such files are left out
      // rather than read in part.
      if (flags & 0x80) {
        finding(path, "is recorded in several extents, which this reader does not join");
        continue;
      }
      ImageEntry entry;
      entry.path = path;
      entry.extent = bytes::le32(record + 2);
      entry.size = bytes::le32(record + 10);
      // TF's modification stamp, else the record's own recording time, else a default IsoTime.
      entry.modified = fields.modified.value_or(recordTime(record + 18).value_or(IsoTime{}));
      // A CL entry makes a folder whatever the record's directory flag says.
      entry.kind = (flags & 0x02) || fields.childLink ? ImageEntry::Kind::Folder : ImageEntry::Kind::File;
      // PX refines only non-folder records: a symlink type or any SL entry makes a link, a type
      // neither regular nor folder makes Other; without PX, an SL entry alone makes a link.
      if (fields.mode && entry.kind == ImageEntry::Kind::File) {
        const std::uint32_t type = *fields.mode & kTypeMask;
        if (type == kLinkType || fields.link) entry.kind = ImageEntry::Kind::Link;
        else if (type != kFileType && type != kFolderType) entry.kind = ImageEntry::Kind::Other;
      } else if (fields.link) {
        entry.kind = ImageEntry::Kind::Link;
      }
      if (entry.kind == ImageEntry::Kind::Link) {
        entry.linkTarget = fields.linkTarget;
        entry.size = 0;
      }

      if (entry.kind == ImageEntry::Kind::Folder) {
        // A placeholder's directory lies at the CL extent, its size read from that directory's "."
        // record; an unreadable one drops the entry.
        if (fields.childLink) {
          entry.extent = *fields.childLink;
          const auto bytes = directoryBytesAt(entry.extent, path);
          if (!bytes) continue;
          entry.size = *bytes;
        }
        Directory child{entry.extent, static_cast<std::uint32_t>(entry.size), path, directory.depth + 1};
        // RR_MOVED directly under the root, not itself a placeholder and holding only relocated
        // folders, is neither visited nor entered; its folders appear at their placeholders.
        if (rockRidge && directory.depth == 1 && (name == ".rr_moved" || name == "rr_moved") &&
            !fields.childLink && holdsOnlyMovedFolders(child))
          continue;
        // Folders reach visit with size 0; the directory's size stays in child.
        entry.size = 0;
        visit(entry);
        // A folder too deep or already read is still visited but not entered.
        if (child.depth > kMaxDepth) {
          finding(path, "lies deeper than " + std::to_string(kMaxDepth) + " levels");
        } else if (!seen.insert(child.extent).second) {
          finding(path, "leads back to a folder already read");
        } else {
          pending.push_back(std::move(child));
        }
        continue;
      }
      // A file whose extent and size run past the image's end is reported and left out.
      if (entry.kind == ImageEntry::Kind::File &&
          std::uint64_t{entry.extent} * kSectorBytes + entry.size > imageBytes_) {
        finding(path, "has data that lies outside the image");
        continue;
      }
      visit(entry);
    }
  }
}

// Gathers every entry walk visits, in walk's order.
std::vector<ImageEntry> ImageReader::entries() {
  std::vector<ImageEntry> all;
  walk([&](const ImageEntry& entry) { all.push_back(entry); });
  return all;
}

// Returns 0 for a non-file, an offset at or past the file's end, or a range past the image;
// otherwise reads up to size, clamped to the file's end, fewer if the source reads short. Ten
// bytes at offset 95 of a 100-byte file ask for 5.
std::size_t ImageReader::read(const ImageEntry& file, std::uint64_t offset, void* data, std::size_t size) {
  if (file.kind != ImageEntry::Kind::File || offset >= file.size) return 0;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(size, file.size - offset));
  const std::uint64_t at = std::uint64_t{file.extent} * kSectorBytes + offset;
  if (at > imageBytes_ || wanted > imageBytes_ - at) return 0;
  return source_.readAt(at, data, wanted);
}

}  // namespace halvecor::iso

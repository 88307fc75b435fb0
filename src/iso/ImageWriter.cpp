/*
 * Writes an ISO 9660 image with a Joliet tree from a finished layout, refusing any layout that
 * reports problems. writeStructures emits, front to back through one buffered Emitter, the leading
 * zeros, the primary and Joliet descriptors, the terminator, four path tables, every primary
 * directory with its Rock Ridge continuation areas and every Joliet directory, then pads up to the
 * data sector. File data then goes straight to the sink at each file's planned offset through
 * beginFile, write and endFile, one file at a time. finish checks that every file was ended and
 * written.
 */
#include "iso/ImageWriter.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "iso/Bytes.h"
#include "iso/IsoNames.h"

namespace halvecor::iso {
namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;
constexpr std::string_view kApplication = "HALVECOR";
constexpr char16_t kApplicationWide[] = u"HALVECOR";

// The structures go out front to back through one buffer of kChunk bytes.
class Emitter {
 public:
  explicit Emitter(ImageSink& sink) : sink_(sink), buffer_(kChunk) {}

  std::uint64_t position() const { return flushed_ + used_; }
  // Room for bytes (at most kChunk) at the current position, zeroed; the caller fills them in.
  std::uint8_t* take(std::size_t bytes) {
    // Flushing first keeps each taken block contiguous inside the buffer, which is why one request
    // may be at most kChunk bytes.
    if (used_ + bytes > buffer_.size()) flush();
    std::uint8_t* at = buffer_.data() + used_;
    std::memset(at, 0, bytes);
    used_ += bytes;
    return at;
  }
  void put(const std::uint8_t* data, std::size_t bytes) { std::memcpy(take(bytes), data, bytes); }
  void zerosTo(std::uint64_t offset) {
    // The position only moves forward, so every structure must be emitted in increasing offset
    // order; a target behind it means two structures were placed over each other.
    if (offset < position()) throw std::logic_error("the image's structures overlap");
    while (position() < offset) take(static_cast<std::size_t>(std::min<std::uint64_t>(offset - position(), kChunk)));
  }
  void flush() {
    if (used_ == 0) return;
    // The buffered run starts at flushed_, so it goes to the sink at that image offset.
    sink_.writeAt(flushed_, buffer_.data(), used_);
    flushed_ += used_;
    used_ = 0;
  }

 private:
  ImageSink& sink_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t flushed_ = 0;
  std::size_t used_ = 0;
};

std::uint64_t sectorOffset(std::uint32_t sector) {
  // Widening before the multiply keeps large sector numbers from wrapping in 32 bits.
  return std::uint64_t{sector} * kSectorBytes;
}

void putText(std::uint8_t* out, std::size_t width, std::string_view text) {
  // Space-fills the field and copies at most width bytes, so longer text is cut and shorter text
  // padded.
  std::memset(out, ' ', width);
  std::memcpy(out, text.data(), std::min(width, text.size()));
}

// A Joliet text field: UCS-2 big-endian, filled up with spaces (00 20).
void putWide(std::uint8_t* out, std::size_t width, std::u16string_view text) {
  for (std::size_t i = 0; i + 1 < width; i += 2) bytes::putBe16(out + i, u' ');
  // An odd width leaves one byte that cannot hold a unit; it is zeroed, and characters past width
  // / 2 are dropped.
  if (width % 2) out[width - 1] = 0;
  for (std::size_t i = 0; i < text.size() && 2 * i + 1 < width; ++i)
    bytes::putBe16(out + 2 * i, static_cast<std::uint16_t>(text[i]));
}

// Emits one path table at its sector, one record per folder in the order given, with its numbers
// little- or big-endian.
void writePathTable(Emitter& out, const ImageLayout& layout, const std::vector<EntryId>& folders, bool joliet,
                    bool bigEndian, std::uint32_t sector) {
  out.zerosTo(sectorOffset(sector));
  for (EntryId folder : folders) {
    const std::string id = joliet ? layout.jolietIdentifier(folder) : layout.primaryIdentifier(folder);
    // Eight fixed bytes plus the identifier, padded to an even length: an identifier of 5 bytes
    // gives a 14-byte record.
    std::uint8_t* record = out.take(8 + id.size() + id.size() % 2);
    record[0] = static_cast<std::uint8_t>(id.size());
    const std::uint32_t extent = joliet ? layout.jolietExtent(folder) : layout.primaryExtent(folder);
    // The root names itself as parent; the primary table asks the layout for the parent and the
    // folder's number, while the Joliet table takes the tree's own parent.
    const std::uint16_t parent = joliet ? layout.jolietNumber(folder == ImageTree::kRoot ? folder : layout.tree().entry(folder).parent)
                                        : layout.primaryNumber(folder == ImageTree::kRoot ? folder : layout.primaryParent(folder));
    if (bigEndian) {
      bytes::putBe32(record + 2, extent);
      bytes::putBe16(record + 6, parent);
    } else {
      bytes::putLe32(record + 2, extent);
      bytes::putLe16(record + 6, parent);
    }
    std::memcpy(record + 8, id.data(), id.size());
  }
}

// Emits a folder's primary directory, then its continuation areas. The records carry Rock Ridge
// fields; placeSystemUse decides how much of them fits in the record and how much overflows into a
// continuation area.
void writePrimaryDirectory(Emitter& out, const ImageLayout& layout, EntryId folder,
                           std::vector<ImageLayout::Record>& records) {
  layout.primaryRecords(folder, records);
  const std::uint64_t start = sectorOffset(layout.primaryExtent(folder));
  out.zerosTo(start);
  SystemUse fields;
  std::uint8_t identifier[256];
  std::size_t end = 0;
  ContinuationPacker continuations(layout.continuationSector(folder));
  for (const auto& record : records) {
    const RecordFields recordFields = layout.primaryFields(record, identifier);
    // The fields buffer is reused across records, so it is emptied before each one is filled.
    fields.clear();
    layout.rockRidge(record, fields);
    const SystemUsePlacement placement = placeSystemUse(fields, recordFields.identifierLength);
    const std::size_t length = recordLength(recordFields.identifierLength, placement);
    // The bytes between the previous record and the offset placeRecord gives are zero.
    out.zerosTo(start + placeRecord(end, length));
    const ContinuationPlace place =
        placement.continued() ? continuations.place(placement.overflowBytes) : ContinuationPlace{};
    putRecord(out.take(length), recordFields, &fields, placement, place);
  }
  // Pads to the directory's planned size; the continuation areas must lie after it because the
  // emitter cannot move back.
  out.zerosTo(start + layout.primaryBytes(folder));
  // The continuation areas, in the same order and at the same places.
  ContinuationPacker again(layout.continuationSector(folder));
  for (const auto& record : records) {
    const RecordFields recordFields = layout.primaryFields(record, identifier);
    fields.clear();
    layout.rockRidge(record, fields);
    const SystemUsePlacement placement = placeSystemUse(fields, recordFields.identifierLength);
    if (!placement.continued()) continue;
    const ContinuationPlace place = again.place(placement.overflowBytes);
    out.zerosTo(sectorOffset(place.sector) + place.offset);
    out.put(fields.data() + placement.inlineBytes, placement.overflowBytes);
  }
  // Pads to the end of the last continuation sector used.
  out.zerosTo(sectorOffset(layout.continuationSector(folder) + again.sectors()));
}

// Joliet records carry no system-use fields, so one pass places and writes them, then pads to the
// planned size.
void writeJolietDirectory(Emitter& out, const ImageLayout& layout, EntryId folder,
                          std::vector<ImageLayout::Record>& records) {
  layout.jolietRecords(folder, records);
  const std::uint64_t start = sectorOffset(layout.jolietExtent(folder));
  out.zerosTo(start);
  std::uint8_t identifier[256];
  std::size_t end = 0;
  for (const auto& record : records) {
    const RecordFields recordFields = layout.jolietFields(record, identifier);
    const std::size_t length = recordLength(recordFields.identifierLength, {});
    out.zerosTo(start + placeRecord(end, length));
    putRecord(out.take(length), recordFields, nullptr, {}, {});
  }
  out.zerosTo(start + layout.jolietBytes(folder));
}

}  // namespace

ImageWriter::ImageWriter(const ImageLayout& layout, ImageSink& sink)
    : layout_(layout), sink_(sink), written_(layout.tree().size()) {
  if (!layout.problems().empty())
    throw ImageError("The image cannot be written: " + layout.problems().front().text);
}

std::string ImageWriter::fileName(EntryId file) const {
  return "\"" + layout_.tree().pathOf(file) + "\"";
}

// Fills one volume descriptor: type 1 for the primary volume, 2 for the Joliet one, whose text
// fields are UCS-2 and whose volume set holds the primary identifier converted; text that fails to
// convert leaves a field blank.
void ImageWriter::writePrimaryDescriptor(std::uint8_t* sector, bool joliet) const {
  const ImageVolume& volume = layout_.volume();
  const auto wideId = utf16FromUtf8(volume.jolietId).value_or(u"");
  const auto wideSet = utf16FromUtf8(volume.primaryId).value_or(u"");
  sector[0] = joliet ? 2 : 1;
  std::memcpy(sector + 1, "CD001", 5);
  sector[6] = 1;
  if (joliet) {
    putWide(sector + 8, 32, u"");
    putWide(sector + 40, 32, wideId);
    std::memcpy(sector + 88, "%/E", 3);  // UCS-2 level 3
  } else {
    putText(sector + 8, 32, "");
    putText(sector + 40, 32, volume.primaryId);
  }
  // The volume size in sectors, stored in both byte orders.
  bytes::putBoth32(sector + 80, layout_.imageSectors());
  bytes::putBoth16(sector + 120, 1);
  bytes::putBoth16(sector + 124, 1);
  bytes::putBoth16(sector + 128, static_cast<std::uint16_t>(kSectorBytes));
  const auto& table = joliet ? layout_.jolietPathTable() : layout_.primaryPathTable();
  // The path table's size in bytes, then the sectors of its little-endian and big-endian copies.
  bytes::putBoth32(sector + 132, table.bytes);
  bytes::putLe32(sector + 140, table.lSector);
  bytes::putBe32(sector + 148, table.mSector);

  // The root record's identifier is the single byte 0.
  const std::uint8_t rootId = 0;
  RecordFields root;
  root.extent = joliet ? layout_.jolietExtent(ImageTree::kRoot) : layout_.primaryExtent(ImageTree::kRoot);
  root.bytes = joliet ? layout_.jolietBytes(ImageTree::kRoot) : layout_.primaryBytes(ImageTree::kRoot);
  root.modified = layout_.tree().entry(ImageTree::kRoot).modified;
  root.folder = true;
  root.identifier = &rootId;
  root.identifierLength = 1;
  // The root's directory record, 34 bytes at offset 156, ending where the volume set field begins.
  putRecord(sector + 156, root, nullptr, {}, {});

  if (joliet) {
    putWide(sector + 190, 128, wideSet);
    putWide(sector + 318, 128, u"");
    putWide(sector + 446, 128, u"");
    putWide(sector + 574, 128, kApplicationWide);
    putWide(sector + 702, 37, u"");
    putWide(sector + 739, 37, u"");
    putWide(sector + 776, 37, u"");
  } else {
    putText(sector + 190, 128, volume.primaryId);
    putText(sector + 318, 128, "");
    putText(sector + 446, 128, "");
    putText(sector + 574, 128, kApplication);
    putText(sector + 702, 37, "");
    putText(sector + 739, 37, "");
    putText(sector + 776, 37, "");
  }
  // Creation and modification times both take the volume's creation time.
  putVolumeTime(sector + 813, volume.created);
  putVolumeTime(sector + 830, volume.created);
  std::memset(sector + 847, '0', 16);  // expiration and effective: not specified
  std::memset(sector + 864, '0', 16);
  sector[881] = 1;
  // The application use area is filled with spaces.
  std::memset(sector + 883, ' ', 512);
}

// May run once. Each structure must come in the increasing sector order the layout gave it, since
// the emitter only moves forward.
void ImageWriter::writeStructures() {
  if (structuresWritten_) throw ImageError("The image's structures were written already");
  Emitter out(sink_);
  out.zerosTo(sectorOffset(ImageLayout::kPrimarySector));
  writePrimaryDescriptor(out.take(kSectorBytes), false);
  writePrimaryDescriptor(out.take(kSectorBytes), true);
  std::uint8_t* terminator = out.take(kSectorBytes);
  terminator[0] = 255;
  std::memcpy(terminator + 1, "CD001", 5);
  terminator[6] = 1;

  const auto& primary = layout_.primaryPathTable();
  const auto& joliet = layout_.jolietPathTable();
  writePathTable(out, layout_, layout_.primaryFolders(), false, false, primary.lSector);
  writePathTable(out, layout_, layout_.primaryFolders(), false, true, primary.mSector);
  writePathTable(out, layout_, layout_.jolietFolders(), true, false, joliet.lSector);
  writePathTable(out, layout_, layout_.jolietFolders(), true, true, joliet.mSector);

  std::vector<ImageLayout::Record> records;
  for (EntryId folder : layout_.primaryFolders()) writePrimaryDirectory(out, layout_, folder, records);
  for (EntryId folder : layout_.jolietFolders()) writeJolietDirectory(out, layout_, folder, records);
  // The padding and flush are needed because the emitter is local: bytes still in its buffer would
  // otherwise never reach the sink, and file data later goes to the sink directly.
  out.zerosTo(sectorOffset(layout_.dataSector()));
  out.flush();
  structuresWritten_ = true;
}

void ImageWriter::beginFile(EntryId file) {
  // The root's id also marks that no file is open, so it can never be begun.
  if (file == ImageTree::kRoot || file >= layout_.tree().size() || layout_.tree().entry(file).folder)
    throw ImageError("Entry " + std::to_string(file) + " is not a file of the image");
  if (open_ != ImageTree::kRoot)
    throw ImageError(fileName(file) + " was begun while " + fileName(open_) + " was still being written");
  if (written_[file]) throw ImageError(fileName(file) + " was written to the image already");
  open_ = file;
  // The file's data goes at its planned offset, with its planned size as the count still owed.
  openOffset_ = static_cast<std::uint64_t>(layout_.fileOffset(file));
  openLeft_ = static_cast<std::uint64_t>(layout_.tree().entry(file).size);
}

void ImageWriter::write(const void* data, std::size_t size) {
  if (open_ == ImageTree::kRoot) throw ImageError("Bytes were handed to the image outside any file");
  // The check comes before anything is written, so a file's bytes never pass its planned size.
  if (size > openLeft_) {
    const auto planned = layout_.tree().entry(open_).size;
    throw ImageError(fileName(open_) + " has more than the " + std::to_string(planned) +
                     " bytes planned for it in the image");
  }
  if (size == 0) return;
  // Writes straight to the sink at the file's own offset, not through the emitter.
  sink_.writeAt(openOffset_, data, size);
  openOffset_ += size;
  openLeft_ -= size;
}

void ImageWriter::endFile() {
  if (open_ == ImageTree::kRoot) throw ImageError("No file of the image was being written");
  const EntryId file = open_;
  if (openLeft_ > 0) {
    const auto planned = layout_.tree().entry(file).size;
    throw ImageError(fileName(file) + " ended " + std::to_string(openLeft_) + " bytes short of the " +
                     std::to_string(planned) + " bytes planned for it in the image");
  }
  // The last sector's rest, so that the image is whole without relying on holes reading as zeros.
  static const std::uint8_t zeros[kSectorBytes] = {};
  // With 2048-byte sectors, a file ending at offset 5000 ends 904 bytes into a sector, so tail is
  // 1144; an offset on a sector boundary gives 0 through the outer modulo.
  const std::size_t tail = static_cast<std::size_t>((kSectorBytes - openOffset_ % kSectorBytes) % kSectorBytes);
  // An empty file writes nothing.
  if (tail > 0 && layout_.tree().entry(file).size > 0) sink_.writeAt(openOffset_, zeros, tail);
  written_[file] = true;
  // Back to the root's id, so the next file can be begun.
  open_ = ImageTree::kRoot;
}

void ImageWriter::finish() {
  if (open_ != ImageTree::kRoot) throw ImageError(fileName(open_) + " was not ended");
  if (!structuresWritten_) throw ImageError("The image's directories were never written");
  // Starts at 1 to skip the root; only files need their data written.
  for (EntryId id = 1; id < layout_.tree().size(); ++id)
    if (!layout_.tree().entry(id).folder && !written_[id])
      throw ImageError(fileName(id) + " was never written to the image");
}

}  // namespace halvecor::iso

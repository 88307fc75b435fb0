#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "iso/IsoTime.h"

// The pieces of a directory record (ECMA-119 9.1) and of the System Use Sharing Protocol fields
// that Rock Ridge keeps in it, shared by the layout, which sizes them, and the writer, which fills
// them in: both go through the same code, so the sizes the layout computed are the sizes written.
namespace halvecor::iso {

inline constexpr std::size_t kSectorBytes = 2048;
inline constexpr std::uint32_t kSystemAreaSectors = 16;
inline constexpr std::size_t kMaxRecordLength = 254;  // 255 is the field's limit; records are even
inline constexpr std::size_t kContinuationEntryLength = 28;

// The SUSP entries of one record, end to end: each a two-letter signature, its length, version 1
// and its data.
class SystemUse {
 public:
  // Appends an entry of length bytes in all and returns where its data (after the 4-byte head)
  // goes; the data is zero until the caller fills it in.
  std::uint8_t* add(char first, char second, std::size_t length);
  void clear() {
    size_ = 0;
    count_ = 0;
  }
  const std::uint8_t* data() const { return bytes_.data(); }
  std::size_t size() const { return size_; }
  std::size_t count() const { return count_; }
  // The offset just past entry i.
  std::size_t endOf(std::size_t i) const { return ends_[i]; }

 private:
  std::array<std::uint8_t, 1536> bytes_{};
  std::array<std::uint16_t, 32> ends_{};
  std::size_t size_ = 0;
  std::size_t count_ = 0;
};

// Where a record's SUSP entries go: the first inlineBytes in the record itself, and when they do
// not all fit, a CE entry after them pointing at the rest (overflowBytes) in a continuation area.
struct SystemUsePlacement {
  std::size_t inlineBytes = 0;
  std::size_t overflowBytes = 0;
  bool continued() const { return overflowBytes > 0; }
};
SystemUsePlacement placeSystemUse(const SystemUse& fields, std::size_t identifierLength);

// The record's length in bytes: 33, the identifier, a pad byte after an identifier of even length,
// the fields kept in the record, and a last pad byte to make it even.
std::size_t recordLength(std::size_t identifierLength, const SystemUsePlacement& placement);

struct RecordFields {
  std::uint32_t extent = 0;
  std::uint32_t bytes = 0;
  IsoTime modified;
  bool folder = false;
  const std::uint8_t* identifier = nullptr;
  std::size_t identifierLength = 0;
};

// Where a continuation area lies.
struct ContinuationPlace {
  std::uint32_t sector = 0;
  std::uint32_t offset = 0;
};

// Writes the record at out (recordLength(...) bytes) and returns its length. fields may be null
// for a record without SUSP entries (the Joliet tree).
std::size_t putRecord(std::uint8_t* out, const RecordFields& record, const SystemUse* fields,
                      const SystemUsePlacement& placement, ContinuationPlace continuation);

// Lays a directory's records end to end: a record never crosses a sector's end, so one that would
// starts the next sector. Returns where the record of length bytes starts.
inline std::size_t placeRecord(std::size_t& end, std::size_t length) {
  if (end % kSectorBytes + length > kSectorBytes) end += kSectorBytes - end % kSectorBytes;
  const std::size_t start = end;
  end += length;
  return start;
}

// Continuation areas, packed into whole blocks after their directory: an area never crosses a
// block's end, as readers of the protocol read one block for it.
class ContinuationPacker {
 public:
  explicit ContinuationPacker(std::uint32_t firstSector) : first_(firstSector) {}
  ContinuationPlace place(std::size_t bytes);
  std::uint32_t sectors() const { return used_ == 0 ? 0 : static_cast<std::uint32_t>((used_ + kSectorBytes - 1) / kSectorBytes); }

 private:
  std::uint32_t first_;
  std::size_t used_ = 0;
};

inline std::uint64_t sectorsFor(std::uint64_t bytes) {
  return (bytes + kSectorBytes - 1) / kSectorBytes;
}

}  // namespace halvecor::iso

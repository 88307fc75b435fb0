/*
 * Builds the bytes of directory records and their SUSP fields. SystemUse collects a record's
 * entries, and placeSystemUse splits them between the record and a continuation area. recordLength
 * sizes the result, putRecord writes it, and ContinuationPacker gives each overflow a sector and
 * an offset. Sizing and writing both go through recordLength, so their lengths agree.
 */
#include "iso/DirectoryRecords.h"

#include <cstring>
#include <stdexcept>

#include "iso/Bytes.h"

namespace halvecor::iso {

std::uint8_t* SystemUse::add(char first, char second, std::size_t length) {
  // Refuses an entry shorter than its 4-byte head or longer than the one-byte length field, one
  // that would overflow the 1536-byte buffer, and a 33rd entry.
  if (length < 4 || length > 255 || size_ + length > bytes_.size() || count_ == ends_.size())
    throw std::logic_error("a record's Rock Ridge fields do not fit");
  std::uint8_t* entry = bytes_.data() + size_;
  std::memset(entry, 0, length);
  entry[0] = static_cast<std::uint8_t>(first);
  entry[1] = static_cast<std::uint8_t>(second);
  entry[2] = static_cast<std::uint8_t>(length);
  entry[3] = 1;
  size_ += length;
  ends_[count_++] = static_cast<std::uint16_t>(size_);
  return entry + 4;
}

SystemUsePlacement placeSystemUse(const SystemUse& fields, std::size_t identifierLength) {
  // base is the record with no SUSP bytes, and room is what remains under 254: an identifier of 5
  // gives 38 and leaves 216.
  const std::size_t base = recordLength(identifierLength, {});
  const std::size_t room = kMaxRecordLength - base;
  if (fields.size() <= room) return {fields.size(), 0};
  // Whole entries stay in the record while a CE entry still fits after them.
  std::size_t kept = 0;
  // Entries are kept in order while the 28-byte CE entry still fits after them; if not even the
  // first fits, kept stays 0 and every entry overflows.
  for (std::size_t i = 0; i < fields.count() && fields.endOf(i) + kContinuationEntryLength <= room; ++i)
    kept = fields.endOf(i);
  const std::size_t rest = fields.size() - kept;
  if (rest > kSectorBytes) throw std::logic_error("a record's Rock Ridge fields exceed a block");
  return {kept, rest};
}

std::size_t recordLength(std::size_t identifierLength, const SystemUsePlacement& placement) {
  // For example, an identifier of 4 with 100 inline bytes and a CE gives 33 + 4 + 1 + 100 + 28 =
  // 166, which is already even.
  std::size_t length = 33 + identifierLength + (identifierLength % 2 == 0 ? 1 : 0) + placement.inlineBytes +
                       (placement.continued() ? kContinuationEntryLength : 0);
  return length + length % 2;
}

std::size_t putRecord(std::uint8_t* out, const RecordFields& record, const SystemUse* fields,
                      const SystemUsePlacement& placement, ContinuationPlace continuation) {
  const std::size_t length = recordLength(record.identifierLength, placement);
  std::memset(out, 0, length);
  out[0] = static_cast<std::uint8_t>(length);
  bytes::putBoth32(out + 2, record.extent);
  bytes::putBoth32(out + 10, record.bytes);
  putRecordTime(out + 18, record.modified);
  out[25] = record.folder ? 0x02 : 0x00;
  bytes::putBoth16(out + 28, 1);
  out[32] = static_cast<std::uint8_t>(record.identifierLength);
  std::memcpy(out + 33, record.identifier, record.identifierLength);
  std::size_t at = 33 + record.identifierLength + (record.identifierLength % 2 == 0 ? 1 : 0);
  if (fields) {
    std::memcpy(out + at, fields->data(), placement.inlineBytes);
    at += placement.inlineBytes;
    if (placement.continued()) {
      std::uint8_t* ce = out + at;
      ce[0] = 'C';
      ce[1] = 'E';
      ce[2] = kContinuationEntryLength;
      ce[3] = 1;
      bytes::putBoth32(ce + 4, continuation.sector);
      bytes::putBoth32(ce + 12, continuation.offset);
      bytes::putBoth32(ce + 20, static_cast<std::uint32_t>(placement.overflowBytes));
    }
  }
  return length;
}

ContinuationPlace ContinuationPacker::place(std::size_t bytes) {
  // An area that would cross a sector's end starts the next sector: with 2000 bytes used and 100
  // more wanted, it moves to 2048, that is sector first_ + 1 at offset 0.
  if (used_ % kSectorBytes + bytes > kSectorBytes) used_ += kSectorBytes - used_ % kSectorBytes;
  const ContinuationPlace where{first_ + static_cast<std::uint32_t>(used_ / kSectorBytes),
                                static_cast<std::uint32_t>(used_ % kSectorBytes)};
  used_ += bytes;
  return where;
}

}  // namespace halvecor::iso

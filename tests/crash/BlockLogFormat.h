#pragma once

#include <cstdint>

// The log the block logger writes and the replayer reads: records in the order their requests
// reached the image, each a header and, for a write or a mark, its bytes.
namespace crash {

enum class RecordKind : std::uint32_t {
  Write = 1,  // length bytes at offset of the image
  Flush = 2,  // everything written before is on the disk (an fsync of the image)
  Mark = 3,   // a note of the script's own, length bytes of text (where a run begins and ends)
};

struct RecordHeader {
  RecordKind kind;
  std::uint32_t length;
  std::uint64_t offset;
};

static_assert(sizeof(RecordHeader) == 16);

}  // namespace crash

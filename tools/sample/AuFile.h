#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "util/Types.h"

namespace halvecor::tools {

// Sun/NeXT audio: a big-endian header of six 32-bit words (magic, data offset, data size, encoding,
// sample rate, channels), an annotation up to the data offset, then the samples.
inline constexpr std::uint32_t kAuMagic = 0x2e736e64;  // ".snd"
inline constexpr std::uint32_t kAuMuLaw8 = 1;
inline constexpr std::uint32_t kAuSampleRate = 8000;
inline constexpr std::uint32_t kAuUnknownSize = 0xffffffff;

// The header's size for an annotation: 24 bytes, then the annotation with at least one NUL, padded
// with NULs to a multiple of 8.
ByteCount auHeaderSize(std::string_view annotation);

// The header of an 8 kHz mono mu-law file of fileSize bytes in all (at least auHeaderSize). A data
// size that does not fit in 32 bits is written as unknown, as the format allows.
std::vector<unsigned char> auHeader(ByteCount fileSize, std::string_view annotation);

// What the samples sound like: a steady tone of one period, or low noise.
struct AuSound {
  bool tone = true;
  int periodSamples = 20;  // 400 Hz at 8 kHz
  int amplitude = 6000;    // of 32767
  std::uint64_t noiseSeed = 0;
};

// Writes a whole file of fileSize bytes; throws std::runtime_error naming the path when it cannot.
void writeAuFile(const Path& path, ByteCount fileSize, std::string_view annotation, const AuSound& sound);

}  // namespace halvecor::tools

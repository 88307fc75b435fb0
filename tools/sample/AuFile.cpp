/*
 * Writes 8 kHz mono mu-law .au files of an exact byte size. auHeader builds the big-endian header,
 * sized by auHeaderSize. soundBlock prepares one block of samples that repeats without a seam, and
 * writeAuFile writes the header, then that block over and over until fileSize bytes are written.
 * So fileSize alone decides how many samples a file holds.
 */
#include "sample/AuFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include "sample/MuLaw.h"
#include "sample/SampleRandom.h"

namespace halvecor::tools {

namespace {

constexpr ByteCount kFixedHeader = 24;
constexpr ByteCount kChunk = 1 << 16;

void putWord(std::vector<unsigned char>& out, std::uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>((word >> shift) & 0xFF));
}

// A block of samples that repeats without a seam: whole periods of the tone, or noise. No longer than
// the file needs, since most recordings of a sample are short.
std::vector<char> soundBlock(const AuSound& sound, ByteCount dataSize) {
  // The block size is at least 1, even for a file with no data bytes, and at most 65536 bytes.
  const auto wanted = static_cast<std::size_t>(std::clamp<ByteCount>(dataSize, 1, kChunk));
  std::vector<char> block;
  if (sound.tone) {
    // A period under 2 samples becomes 2, so the sine still covers a whole cycle.
    const auto period = static_cast<std::size_t>(sound.periodSamples > 1 ? sound.periodSamples : 2);
    std::vector<char> cycle(period);
    for (std::size_t i = 0; i < period; ++i) {
      const double phase = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(period);
      cycle[i] = static_cast<char>(
          muLawFromLinear(static_cast<std::int16_t>(std::lround(sound.amplitude * std::sin(phase)))));
    }
    // Whole periods only, so the block ends where it began. For example, 65536 wanted with period
    // 20 gives 3276 periods, or 65520 bytes. A file shorter than one period still gets a full
    // cycle, of which only the needed part is written.
    const std::size_t periods = std::max<std::size_t>(1, wanted / period);
    block.reserve(periods * period);
    for (std::size_t i = 0; i < periods; ++i) block.insert(block.end(), cycle.begin(), cycle.end());
  } else {
    // A second of noise, repeated, sounds no different from a longer stretch.
    SampleRandom random(sound.noiseSeed);
    // Noise is at most 8000 samples, one second at the sample rate.
    block.resize(std::min<std::size_t>(wanted, kAuSampleRate));
    for (auto& sample : block)
      sample = static_cast<char>(
          muLawFromLinear(static_cast<std::int16_t>(random.between(-sound.amplitude, sound.amplitude))));
  }
  return block;
}

}  // namespace

ByteCount auHeaderSize(std::string_view annotation) {
  const auto withNul = static_cast<ByteCount>(annotation.size()) + 1;
  // The annotation plus its NUL is rounded up to 8. "cached" (6 bytes) becomes 7, then 8, for a
  // 32-byte header. An 8-byte annotation becomes 9, then 16, for a 40-byte header.
  return kFixedHeader + (withNul + 7) / 8 * 8;
}

std::vector<unsigned char> auHeader(ByteCount fileSize, std::string_view annotation) {
  const ByteCount offset = auHeaderSize(annotation);
  if (fileSize < offset) throw std::invalid_argument("an .au file cannot be smaller than its header");
  const ByteCount data = fileSize - offset;
  std::vector<unsigned char> out;
  out.reserve(static_cast<std::size_t>(offset));
  putWord(out, kAuMagic);
  putWord(out, static_cast<std::uint32_t>(offset));
  // Data sizes of 0xffffffff or more are written as the unknown marker.
  putWord(out, data >= ByteCount{kAuUnknownSize} ? kAuUnknownSize : static_cast<std::uint32_t>(data));
  putWord(out, kAuMuLaw8);
  putWord(out, kAuSampleRate);
  putWord(out, 1);
  out.insert(out.end(), annotation.begin(), annotation.end());
  // Pads the annotation with NULs up to the data offset. There is always at least one NUL, since
  // the offset counts it.
  out.resize(static_cast<std::size_t>(offset), 0);
  return out;
}

void writeAuFile(const Path& path, ByteCount fileSize, std::string_view annotation, const AuSound& sound) {
  const auto header = auHeader(fileSize, annotation);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
  const auto block = soundBlock(sound, fileSize - static_cast<ByteCount>(header.size()));
  // Each pass writes at most one block, and the last pass writes only what is left. A failed
  // stream ends the loop, and the check after close() reports it.
  for (ByteCount left = fileSize - static_cast<ByteCount>(header.size()); left > 0 && out;) {
    const auto n = std::min<ByteCount>(left, static_cast<ByteCount>(block.size()));
    out.write(block.data(), static_cast<std::streamsize>(n));
    left -= n;
  }
  out.close();
  if (!out) throw std::runtime_error("Cannot write " + pathText(path));
}

}  // namespace halvecor::tools

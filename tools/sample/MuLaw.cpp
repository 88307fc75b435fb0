/*
 * Encodes by G.711 segments. The magnitude is clipped and biased, the exponent comes from its
 * highest set bit from 14 down to 7, the mantissa is the four bits below that bit, and all bits
 * are inverted. For example, sample 0 gives value 132, exponent 0, mantissa 0, and so 0xFF.
 */
#include "sample/MuLaw.h"

namespace halvecor::tools {

std::uint8_t muLawFromLinear(std::int16_t sample) {
  constexpr int kBias = 0x84;
  constexpr int kClip = 32635;
  int value = sample;
  const int sign = value < 0 ? 0x80 : 0;
  if (value < 0) value = -value;
  if (value > kClip) value = kClip;
  value += kBias;
  int exponent = 7;
  for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
  const int mantissa = (value >> (exponent + 3)) & 0x0F;
  return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa) & 0xFF);
}

}  // namespace halvecor::tools

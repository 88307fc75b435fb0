/*
 * Renders a digest as hex, high nibble first: the byte 0x3c becomes "3c".
 */
#include "util/Sha256.h"

namespace halvecor {

std::string hexText(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  // Two digits per byte, 64 for a full digest.
  text.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

}  // namespace halvecor

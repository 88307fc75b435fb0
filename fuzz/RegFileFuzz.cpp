// Any bytes as a settings file: the reader must end without a fault, and what it read must survive
// a write and a second read exactly, in text no more than about twice the size of the input.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "settings/RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace halvecor;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto first = regfile::parse(text);
  const auto written = regfile::serialise(first.values);
  // Every byte of a value costs at most two when written; the header and key lines are fixed.
  if (written.size() > 2 * size + 128) __builtin_trap();
  const auto second = regfile::parse(written);
  if (!second.wellFormed || second.values != first.values) __builtin_trap();
  if (regfile::serialise(second.values) != written) __builtin_trap();
  return 0;
}

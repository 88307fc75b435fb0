#pragma once

#include <cstdint>

namespace halvecor::tools {

// One 16-bit linear sample as 8-bit mu-law (ITU-T G.711).
std::uint8_t muLawFromLinear(std::int16_t sample);

}  // namespace halvecor::tools

#pragma once

#include <string>

#include "build/DiscVerifier.h"

namespace halvecor {

// A finding of a disc check as every front end words it, one line.
std::string findingText(const VerifyFinding& finding);

}  // namespace halvecor

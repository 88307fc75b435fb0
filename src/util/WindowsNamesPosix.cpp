/*
 * Outside Windows no name is refused: every name gets nullopt.
 */
#include "util/WindowsNames.h"

namespace halvecor {

std::optional<std::string> targetNameFault(std::string_view) {
  return std::nullopt;
}

}  // namespace halvecor

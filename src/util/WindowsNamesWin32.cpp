/*
 * On Windows a target folder's names must keep Windows' naming rules.
 */
#include "util/WindowsNames.h"

namespace halvecor {

std::optional<std::string> targetNameFault(std::string_view name) {
  return windowsNameFault(name);
}

}  // namespace halvecor

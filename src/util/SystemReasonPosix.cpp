/*
 * Platform codes here are errno values, worded by the generic category.
 */
#include "util/SystemReason.h"

#include <system_error>

namespace halvecor {

std::string systemReason(unsigned long code) {
  return std::generic_category().message(static_cast<int>(code));
}

}  // namespace halvecor

/*
 * Sends system-category codes to the platform's own text and any other category to its own
 * message.
 */
#include "util/SystemReason.h"

namespace halvecor {

std::string systemReason(const std::error_code& error) {
  if (error.category() == std::system_category())
    return systemReason(static_cast<unsigned long>(error.value()));
  return error.message();
}

}  // namespace halvecor

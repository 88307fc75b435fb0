#pragma once

#include <stdexcept>

namespace halvecor::tools {

// A command line that cannot be followed; the text names the option at fault.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace halvecor::tools

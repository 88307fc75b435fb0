#pragma once

#include <string>

namespace halvecor::test {

// A box a window's fake showed: its kind ("warning", "error", "warning OK", "message", "preview",
// "verify") and its text.
struct ShownBox {
  std::string kind;
  std::string text;
};

}  // namespace halvecor::test

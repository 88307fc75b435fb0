/*
 * Reads fixed drive figures from the environment, each as a whole decimal number; an unset size
 * falls back to the free figure.
 */
#include "cliprogram/TestDiskFigures.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace halvecor::tools {

namespace {

// from_chars must consume the whole text, so "12x" or an empty value gives nullopt, the same as an
// unset variable.
std::optional<ByteCount> number(const char* name) {
  const char* text = std::getenv(name);
  if (!text) return std::nullopt;
  const std::string_view view(text);
  ByteCount value = 0;
  const auto r = std::from_chars(view.data(), view.data() + view.size(), value);
  if (r.ec != std::errc{} || r.ptr != view.data() + view.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<DiskFigures> testDiskFigures() {
  const auto free = number("HALVECOR_TEST_DISK_FREE");
  if (!free) return std::nullopt;
  // With only FREE set, e.g. 5000, the figures are size 5000 and free 5000.
  return DiskFigures{number("HALVECOR_TEST_DISK_SIZE").value_or(*free), *free};
}

}  // namespace halvecor::tools

/*
 * Resolves paths through realpath and tests whether one resolved path lies beneath another by
 * string prefix.
 */
#include <climits>
#include <cstdlib>
#include <memory>

#include "util/RealPlace.h"

namespace halvecor {

std::optional<Path> realPlace(const Path& path) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return std::nullopt;
  return Path(resolved.get());
}

bool isWithin(const Path& inner, const Path& outer) {
  const std::string& in = inner.native();
  std::string out = outer.native();
  if (in == out) return true;
  // The added slash keeps "/a/bc" from counting as within "/a/b".
  if (out.empty() || out.back() != '/') out += '/';
  return in.starts_with(out);
}

}  // namespace halvecor

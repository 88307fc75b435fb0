#pragma once

#include <cstdint>

namespace halvecor::tools {

// A small generator whose sequence is fixed by its seed on every platform and standard library (the
// standard distributions are not), so a sample archive is the same wherever it is made.
class SampleRandom {
 public:
  explicit SampleRandom(std::uint64_t seed) : state_(seed) {}

  // A seed for one part of the archive (a day, a line), so each part stays the same when the others
  // change, e.g. when the range of days grows.
  static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    SampleRandom r(a ^ (b * 0x9E3779B97F4A7C15ull));
    r.next();
    return r.next();
  }

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // Uniform in [lo, hi]; lo <= hi.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(next() % span);
  }

  bool chance(int percent) { return between(0, 99) < percent; }

 private:
  std::uint64_t state_;
};

}  // namespace halvecor::tools

/*
 * Turns a double into its significant decimal digits and a power of ten, then rounds those digits
 * as text to a fixed number of decimals.
 */
#include "util/Decimal.h"

#include <charconv>
#include <cmath>

namespace halvecor {

Decimal Decimal::of(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  char buf[64];
  // "d.ddddddddddddddde+XX": the shortest form that carries 15 significant digits, correctly rounded.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  const char* p = buf;
  for (; p != r.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  int exp10 = 0;
  if (p != r.ptr) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, r.ptr, exp10);
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    // Negative zero comes out as plain zero.
    d.negative = false;
    return d;
  }
  // For example, 4.25 prints as "4.2500000000000e+00", giving digits "425" and exponent 1, that is
  // 0.425 × 10^1.
  d.exponent = exp10 + 1;
  return d;
}

Decimal::Fixed Decimal::fixed(int decimals) const {
  // The value times 10^decimals, as an integer digit string, rounded half away from zero.
  const int kept = exponent + decimals;
  std::string scaled;
  if (!digits.empty() && kept >= 0) {
    const auto n = static_cast<std::size_t>(kept);
    scaled = digits.substr(0, n);
    if (scaled.size() < n) scaled.append(n - scaled.size(), '0');
    // The first dropped digit decides the rounding: "425" at one decimal keeps "42", sees '5' and
    // becomes "43".
    if (n < digits.size() && digits[n] >= '5') {
      std::size_t i = scaled.size();
      for (; i > 0; --i) {
        if (scaled[i - 1] == '9') {
          scaled[i - 1] = '0';
        } else {
          ++scaled[i - 1];
          break;
        }
      }
      // The carry ran through every digit, so "99" became "00" and needs a leading one: "100".
      if (i == 0) scaled.insert(0, 1, '1');
    }
  }
  const auto width = static_cast<std::size_t>(decimals) + 1;
  // Pads with zeros so that at least one integer digit remains; a value too small to reach any
  // kept place leaves scaled empty and becomes all zeros.
  if (scaled.size() < width) scaled.insert(0, width - scaled.size(), '0');
  Fixed f;
  const auto split = scaled.size() - static_cast<std::size_t>(decimals);
  f.integer = scaled.substr(0, split);
  f.fraction = scaled.substr(split);
  // A value that rounds to zero, such as -0.001 at two decimals, shows "0.00" without a sign.
  f.negative = negative && scaled.find_first_not_of('0') != std::string::npos;
  return f;
}

}  // namespace halvecor

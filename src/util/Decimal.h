#pragma once

#include <string>

namespace halvecor {

// A double as decimal digits, rounded to 15 significant digits (the precision of the program's number
// texts). Rounding to fewer places is then done on those digits, half away from zero, so 4.25 rounds
// to 4.3 although its binary value lies a hair below.
struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty for zero
  int exponent = 0;    // the value is 0.<digits> times ten to this power

  struct Fixed {
    bool negative = false;  // false when the rounded value is zero
    std::string integer;    // at least one digit
    std::string fraction;   // exactly the decimals asked for
  };

  // value must be finite.
  static Decimal of(double value);
  Fixed fixed(int decimals) const;
};

}  // namespace halvecor

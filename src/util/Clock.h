#pragma once

#include "util/Types.h"

namespace halvecor {

// "Today" comes through here, so planning and runs can be tested on fixed dates.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Day today() const = 0;
};

// The user's local calendar day.
class SystemClock final : public Clock {
 public:
  Day today() const override;
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(Day day) : day_(day) {}
  Day today() const override { return day_; }
  void set(Day day) { day_ = day; }

 private:
  Day day_;
};

}  // namespace halvecor

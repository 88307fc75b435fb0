#pragma once

#include "run/RunView.h"

namespace halvecor {

// Shows the hourglass for as long as it lives, whichever way the work ends (done, cancelled, or an
// error thrown through it), and the default arrow afterwards.
class WaitCursor {
 public:
  explicit WaitCursor(RunView& view) : view_(view) { view_.setWaitCursor(true); }
  ~WaitCursor() { view_.setWaitCursor(false); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  RunView& view_;
};

}  // namespace halvecor

#pragma once

namespace halvecor {

// The run state shared by the loops and the Cancel command. One thread: plain flags, read at the
// loops' checks between pumps.
struct RunState {
  // The operator's cancel request. Set only by Cancel; reset by Start before its space check and
  // again just before it goes busy; never reset at the end of a run.
  bool Cancelled = false;
  // True from a file copy's open event to its end event.
  bool CopyInProgress = false;
  // True from Start (or Verify Disc) going busy until its command has unwound, whatever the window
  // shows meanwhile: no second run or check may begin inside the first.
  bool RunActive = false;
  // True while the command RunActive stands for is Verify Disc's check, which writes nothing: no disc
  // is being made, and nothing is lost at a log-off or shut-down in the middle of it.
  bool Verifying = false;
  // The size the copier reported when it opened the current file.
  long long CurrentFileSize = 0;
};

}  // namespace halvecor

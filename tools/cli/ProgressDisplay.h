#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace halvecor::tools {

// The run's output. Lines stay; the progress of the file and of the disc is, on a terminal, one line
// redrawn in place (with the file being copied), and elsewhere a plain line at every tenth of a disc,
// so a log holds a few lines per disc rather than one per block.
class ProgressDisplay {
 public:
  ProgressDisplay(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  void line(std::string_view text);
  // What is being done now (the file being copied); shown on a terminal's progress line only.
  void activity(std::string_view text);
  // Whether activity() shows anything: on a terminal only.
  bool showsActivity() const { return terminal_; }
  void fileProgress(double percent);
  void totalProgress(double percent);
  // Ends the progress line, so what follows starts on a line of its own.
  void finish();

 private:
  void redraw();
  void erase();

  std::ostream& out_;
  bool terminal_;
  int file_ = 0;
  int total_ = 0;
  int plainStep_ = 0;  // the last tenth of the disc written as a plain line
  bool shown_ = false;
  std::string activity_;
  std::size_t drawn_ = 0;  // characters on the progress line
};

}  // namespace halvecor::tools

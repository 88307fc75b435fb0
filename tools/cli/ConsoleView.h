#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "cli/ProgressDisplay.h"
#include "run/RunView.h"

namespace halvecor::tools {

// The run's view on a console: the texts the window would show, one a line; the progress through
// ProgressDisplay; the space check's question answered by the run's option; errors on standard error.
// An interrupt (Ctrl-C) reaches the run at its next pump, as a click on Cancel would, once the run
// has gone busy (before that the run has not started and ends by itself).
class ConsoleView : public RunView {
 public:
  ConsoleView(std::ostream& out, std::ostream& err, bool terminal, bool answerYes)
      : err_(err), display_(out, terminal), answerYes_(answerYes) {}

  // What Cancel does; run at the first pump of a busy run after an interrupt.
  void onInterrupt(std::function<void()> cancel) { cancel_ = std::move(cancel); }
  // Ends the progress line.
  void finish() { display_.finish(); }

  // Error boxes shown (a first day that could not be saved): a run that shows one has failed.
  int errorsShown() const { return errors_; }

  void setStatusLine(std::string_view text) override;
  void setStatusBar(std::string_view text) override;
  void setSizeSummary(std::string_view text) override { say(text); }
  void setDateRange(std::string_view text) override { say(text); }
  void setImageSpace(std::string_view) override {}
  void setFileProgress(double percent) override { display_.fileProgress(percent); }
  void setTotalProgress(double percent) override { display_.totalProgress(percent); }
  void setFileBeingCopied(std::string_view text) override;
  void setBusy(bool busy) override { busy_ = busy; }
  void setWaitCursor(bool) override {}
  void parametersChanged() override {}
  bool askWarningYesNo(std::string_view text) override;
  void showError(std::string_view text) override;
  void showMessage(std::string_view text) override { say(text); }
  void showWarning(std::string_view text) override { say(text); }
  void pump() override;

 private:
  void say(std::string_view text);

  std::ostream& err_;
  ProgressDisplay display_;
  bool answerYes_;
  std::function<void()> cancel_;
  bool busy_ = false;
  bool cancelSent_ = false;
  int errors_ = 0;
  std::string lastSaid_;
};

}  // namespace halvecor::tools

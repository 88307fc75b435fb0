#include "cli/ConsoleView.h"

#include "cli/Interrupt.h"
#include "cli/Printable.h"

namespace halvecor::tools {

void ConsoleView::say(std::string_view text) {
  // A text of several lines (a box's) keeps its lines.
  while (!text.empty()) {
    const auto end = text.find('\n');
    lastSaid_ = printable(text.substr(0, end));
    display_.line(lastSaid_);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void ConsoleView::setStatusLine(std::string_view text) {
  // The window clears the line as it turns busy or idle; a console has nothing to clear.
  if (text.empty()) return;
  say(printable(text));  // one line, whatever the names in it hold
}

void ConsoleView::setStatusBar(std::string_view text) {
  // The window shows some texts in both places ("Completing current file copy..."): once is enough.
  const std::string shown = printable(text);  // one line, whatever the names in it hold
  if (shown.empty() || shown == lastSaid_) return;
  say(shown);
}

void ConsoleView::setFileBeingCopied(std::string_view text) {
  // The file being copied is the progress display's, not a line of its own; made printable only
  // where it is shown, which a run's log is not.
  if (!display_.showsActivity()) return;
  const std::string shown = printable(text);
  if (shown.empty() || shown == lastSaid_) return;
  display_.activity(shown);
}

bool ConsoleView::askWarningYesNo(std::string_view text) {
  say(text);
  if (answerYes_) {
    say("Yes (--adjust): as many discs as fit.");
    return true;
  }
  say("No: the run does not start. Give --adjust to make as many discs as fit.");
  return false;
}

void ConsoleView::showError(std::string_view text) {
  ++errors_;
  display_.finish();
  err_ << printableLines(text) << std::endl;
}

void ConsoleView::pump() {
  if (busy_ && !cancelSent_ && interruptRequested() && cancel_) {
    cancelSent_ = true;
    cancel_();
  }
}

}  // namespace halvecor::tools

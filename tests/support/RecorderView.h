#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "run/RunView.h"
#include "support/QueuedAnswers.h"

namespace halvecor::test {

// A RunView that records what the core shows and asks. Boxes are answered from yesAnswers (Yes when
// empty); onPump runs at every pump with the pump's number (from 1), which is how a test presses
// Cancel or "Make Inf Only" in the middle of a run.
class RecorderView : public RunView {
 public:
  struct Box {
    enum Kind { Warning, Error, Message, WarningOk } kind;
    std::string text;
  };

  std::string statusLine, statusBar, sizeSummary, dateRange, imageSpace;
  std::vector<std::string> statusLines;  // every text LblStatus was given, in order
  std::vector<std::string> statusBars;   // every text StatusBar was given, in order
  double fileProgress = 0, totalProgress = 0;
  std::vector<double> totalProgresses;
  bool busy = false;
  bool waitCursor = false;
  int parameterRefreshes = 0;
  std::vector<Box> boxes;
  QueuedAnswers<bool> yesAnswers;
  int pumps = 0;
  std::function<void(int)> onPump;
  std::optional<FolderEditTexts> edits;                 // what the folder edits show; none by default
  std::vector<FolderEdit> refocused;                    // every edit the focus was sent back to, in order
  std::vector<std::vector<std::string>> verifyResults;  // the lines of each disc check's listing

  void setStatusLine(std::string_view text) override {
    statusLine = text;
    statusLines.emplace_back(text);
  }
  void setStatusBar(std::string_view text) override {
    statusBar = text;
    statusBars.emplace_back(text);
  }
  void setSizeSummary(std::string_view text) override { sizeSummary = text; }
  void setDateRange(std::string_view text) override { dateRange = text; }
  void setImageSpace(std::string_view text) override { imageSpace = text; }
  void setFileProgress(double percent) override { fileProgress = percent; }
  void setTotalProgress(double percent) override {
    totalProgress = percent;
    totalProgresses.push_back(percent);
  }
  void setBusy(bool b) override { busy = b; }
  void setWaitCursor(bool wait) override { waitCursor = wait; }
  void parametersChanged() override { ++parameterRefreshes; }
  bool askWarningYesNo(std::string_view text) override {
    boxes.push_back({Box::Warning, std::string(text)});
    return yesAnswers.next(true);
  }
  void showError(std::string_view text) override { boxes.push_back({Box::Error, std::string(text)}); }
  void showMessage(std::string_view text) override { boxes.push_back({Box::Message, std::string(text)}); }
  void showWarning(std::string_view text) override { boxes.push_back({Box::WarningOk, std::string(text)}); }
  void showVerifyResult(const std::vector<std::string>& lines) override { verifyResults.push_back(lines); }
  std::optional<FolderEditTexts> folderEdits() const override { return edits; }
  void refocusFolderEdit(FolderEdit edit) override { refocused.push_back(edit); }
  void pump() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }

  // The texts of the boxes shown, in order.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes) out.push_back(b.text);
    return out;
  }
};

}  // namespace halvecor::test

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvecor {

// The two folder edits of a window: EdtSource and EdtTarget.
enum class FolderEdit { Source, Target };

// What the folder edits show (UTF-8), which after a refused exit check is not the folder in force.
struct FolderEditTexts {
  std::string source;
  std::string target;
};

// What the core shows, asks and waits on. The Qt window implements it with real widgets; tests
// implement it with a recorder that can press Cancel or answer a box at a chosen pump.
// Texts are UTF-8.
class RunView {
 public:
  virtual ~RunView() = default;

  virtual void setStatusLine(std::string_view text) = 0;   // LblStatus
  virtual void setStatusBar(std::string_view text) = 0;    // StatusBar
  virtual void setSizeSummary(std::string_view text) = 0;  // EdtMB
  virtual void setDateRange(std::string_view text) = 0;    // LblStartingDate
  virtual void setImageSpace(std::string_view text) = 0;   // LblImageSpace
  virtual void setFileProgress(double percent) = 0;        // ProgressBarFile, 0 to 100
  virtual void setTotalProgress(double percent) = 0;       // ProgressBarTotal, 0 to 100
  // The file a run is about to copy, in the words the status bar shows for it ("Copying ..."). A
  // window shows them in its status bar; the command line puts them on its progress line instead of
  // a line of their own.
  virtual void setFileBeingCopied(std::string_view text) { setStatusBar(text); }

  // The busy or idle look: enabled states of the controls and the cursor (EnableControls).
  virtual void setBusy(bool busy) = 0;
  // The hourglass alone, as the folder walks set it while they work.
  virtual void setWaitCursor(bool wait) = 0;
  // The job parameters changed under the window (calendar, count, capacity, paths, check boxes):
  // show them again.
  virtual void parametersChanged() = 0;

  // A warning box with Yes and No; true for Yes.
  virtual bool askWarningYesNo(std::string_view text) = 0;
  // An error box with OK; also the application's standard error box.
  virtual void showError(std::string_view text) = 0;
  // A warning box with OK alone: a fact the operator must see, with nothing to decide.
  virtual void showWarning(std::string_view text) = 0;
  // A plain box with OK, without an icon.
  virtual void showMessage(std::string_view text) = 0;
  // The preview of a run: the discs Start would make now, one text line each, in a dialog with a
  // close button. A window without its own dialog shows the lines in a plain box.
  virtual void showPlanPreview(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    showMessage(text);
  }

  // The result of a disc check: each disc's verdict and, last, whether every disc is whole, in a
  // dialog of the preview's kind. A window without its own dialog shows the lines in a plain box.
  virtual void showVerifyResult(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    showMessage(text);
  }

  // What the folder edits show now; nullopt for a front end without them (the command line).
  virtual std::optional<FolderEditTexts> folderEdits() const { return std::nullopt; }
  // An edit's exit check refused its text: the focus goes back to that edit, once the box is gone.
  virtual void refocusFolderEdit(FolderEdit) {}

  // Let the window handle the messages waiting in its queue, then return. This is where the
  // operator's Cancel, the close box and "Make Inf Only" can act during a run.
  virtual void pump() = 0;
};

}  // namespace halvecor

namespace halvecor {

// A view that shows nothing and answers No: the base of views that care about a few of the calls
// only (a plan preview, a benchmark).
class QuietRunView : public RunView {
 public:
  void setStatusLine(std::string_view) override {}
  void setStatusBar(std::string_view) override {}
  void setSizeSummary(std::string_view) override {}
  void setDateRange(std::string_view) override {}
  void setImageSpace(std::string_view) override {}
  void setFileProgress(double) override {}
  void setTotalProgress(double) override {}
  void setBusy(bool) override {}
  void setWaitCursor(bool) override {}
  void parametersChanged() override {}
  bool askWarningYesNo(std::string_view) override { return false; }
  void showError(std::string_view) override {}
  void showWarning(std::string_view) override {}
  void showMessage(std::string_view) override {}
  void showPlanPreview(const std::vector<std::string>&) override {}
  void showVerifyResult(const std::vector<std::string>&) override {}
  void pump() override {}
};

}  // namespace halvecor

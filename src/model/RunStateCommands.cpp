#include "model/MainModel.h"

namespace halvecor {

void MainModel::EnableControls(bool Enable) {
  s_.view.setBusy(!Enable);
  // Idle again: "Delete Old Files First" is usable only for a target that can be deleted.
  if (Enable) applyDeleteOptionRule();
  s_.view.setStatusLine("");
  s_.view.pump();
}

void MainModel::BtnCancelClick() {
  Run.Cancelled = true;
  if (Run.CopyInProgress) {
    // A file copy once started runs to its end; its end event finishes the cancel.
    s_.view.setStatusLine("Completing current file copy...");
    s_.view.setStatusBar("Completing current file copy...");
    return;
  }
  EnableControls(true);
  s_.view.setStatusLine("Operation Cancelled.");
  s_.view.setStatusBar("");
}

}  // namespace halvecor

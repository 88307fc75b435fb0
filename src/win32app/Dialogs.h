#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/Types.h"

namespace halvecor::win32app {

// Every modal question the window asks goes through here, so tests can answer it. Texts are UTF-8.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A warning with Yes and No; true for Yes.
  virtual bool askWarningYesNo(HWND owner, std::string_view text) = 0;
  // An error with OK (also the standard error box for an error that escapes a command).
  virtual void showError(HWND owner, std::string_view text) = 0;
  // A warning with OK alone.
  virtual void showWarning(HWND owner, std::string_view text) = 0;
  // A plain box with OK and no icon.
  virtual void showMessage(HWND owner, std::string_view text) = 0;
  // The preview of a run: its lines in a dialog of their own (PreviewDialog.h).
  virtual void showPlanPreview(HWND owner, const std::vector<std::string>& lines) = 0;
  // The result of a disc check: each disc's verdict in the preview's kind of dialog.
  virtual void showVerifyResult(HWND owner, const std::vector<std::string>& lines) = 0;
  // The folder picker: the confirmed folder, or nullopt when the operator cancelled.
  virtual std::optional<Path> browseFolder(HWND owner, std::string_view title, std::string_view label,
                                           const Path& startFolder) = 0;
};

// The system's message boxes and its folder picker (IFileOpenDialog picking folders).
class SystemDialogs final : public Dialogs {
 public:
  bool askWarningYesNo(HWND owner, std::string_view text) override;
  void showError(HWND owner, std::string_view text) override;
  void showWarning(HWND owner, std::string_view text) override;
  void showMessage(HWND owner, std::string_view text) override;
  void showPlanPreview(HWND owner, const std::vector<std::string>& lines) override;
  void showVerifyResult(HWND owner, const std::vector<std::string>& lines) override;
  std::optional<Path> browseFolder(HWND owner, std::string_view title, std::string_view label,
                                   const Path& startFolder) override;
};

}  // namespace halvecor::win32app

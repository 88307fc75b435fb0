#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace halvecor::app {

// Every modal question the window asks goes through here, so tests can answer it.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A warning with Yes and No; true for Yes.
  virtual bool askWarningYesNo(QWidget* parent, const QString& text) = 0;
  // An error with OK (also the standard error box for an error that escapes a command).
  virtual void showError(QWidget* parent, const QString& text) = 0;
  // A warning with OK alone.
  virtual void showWarning(QWidget* parent, const QString& text) = 0;
  // A plain box with OK, without an icon.
  virtual void showMessage(QWidget* parent, const QString& text) = 0;
  // The preview of a run: its lines in a dialog of their own (PreviewDialog).
  virtual void showPlanPreview(QWidget* parent, const QStringList& lines) = 0;
  // The result of a disc check: each disc's verdict in the preview's kind of dialog.
  virtual void showVerifyResult(QWidget* parent, const QStringList& lines) = 0;
  // The folder browser: the confirmed folder, or nullopt when the operator cancelled.
  virtual std::optional<QString> browseFolder(QWidget* parent, const QString& title, const QString& label,
                                              const QString& startFolder) = 0;
};

// The real boxes and the real folder browser.
class QtDialogs final : public Dialogs {
 public:
  bool askWarningYesNo(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
  void showWarning(QWidget* parent, const QString& text) override;
  void showMessage(QWidget* parent, const QString& text) override;
  void showPlanPreview(QWidget* parent, const QStringList& lines) override;
  void showVerifyResult(QWidget* parent, const QStringList& lines) override;
  std::optional<QString> browseFolder(QWidget* parent, const QString& title, const QString& label,
                                      const QString& startFolder) override;
};

}  // namespace halvecor::app

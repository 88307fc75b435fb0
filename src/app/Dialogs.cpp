/*
 * Implements the dialog interface with Qt's message boxes, the preview dialog and a folder-only
 * file dialog. Every box is modal and carries the application's name as its title, and each call
 * returns only once the operator has closed it.
 */
#include "app/Dialogs.h"

#include "app/PreviewDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace halvecor::app {

namespace {
// The application name that runProgram sets, so every box is titled with the program's name.
QString title() {
  return QApplication::applicationName();
}
}  // namespace

bool QtDialogs::askWarningYesNo(QWidget* parent, const QString& text) {
  // No is the default button, and anything but Yes returns false.
  return QMessageBox::warning(parent, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

void QtDialogs::showError(QWidget* parent, const QString& text) {
  QMessageBox::critical(parent, title(), text, QMessageBox::Ok);
}

void QtDialogs::showWarning(QWidget* parent, const QString& text) {
  QMessageBox::warning(parent, title(), text, QMessageBox::Ok);
}

void QtDialogs::showMessage(QWidget* parent, const QString& text) {
  // The box is built by hand rather than with a static helper, because those helpers add an icon.
  QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::showPlanPreview(QWidget* parent, const QStringList& lines) {
  PreviewDialog dialog(PreviewDialog::Kind::Preview, lines, parent);
  dialog.exec();
}

void QtDialogs::showVerifyResult(QWidget* parent, const QStringList& lines) {
  PreviewDialog dialog(PreviewDialog::Kind::Verify, lines, parent);
  dialog.exec();
}

std::optional<QString> QtDialogs::browseFolder(QWidget* parent, const QString& caption, const QString& label,
                                               const QString& startFolder) {
  QFileDialog dialog(parent, caption, startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::FileName, label);
  // Cancel, or an accept with nothing selected, gives nullopt; otherwise the first selected path
  // is the folder.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace halvecor::app

#include "app/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace halvecor::app {

namespace {
QString title() {
  return QApplication::applicationName();
}
}  // namespace

bool QtDialogs::askWarningYesNo(QWidget* parent, const QString& text) {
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
  QMessageBox box(QMessageBox::NoIcon, title(), text, QMessageBox::Ok, parent);
  box.exec();
}

void QtDialogs::showPlanPreview(QWidget* parent, const QStringList& lines) {
  QDialog dialog(parent);
  dialog.setObjectName("DlgPreview");
  dialog.setWindowTitle(title() + " - Preview");
  auto* text = new QPlainTextEdit(lines.join('\n'), &dialog);
  text->setObjectName("MemPreview");
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  dialog.resize(560, 420);
  dialog.exec();
}

std::optional<QString> QtDialogs::browseFolder(QWidget* parent, const QString& caption, const QString& label,
                                               const QString& startFolder) {
  QFileDialog dialog(parent, caption, startFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  dialog.setLabelText(QFileDialog::FileName, label);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace halvecor::app

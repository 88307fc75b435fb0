/*
 * Shows the given lines in a modal dialog: a read-only fixed-width text with one Close button,
 * titled and named by kind. Its size is worked out from the lines themselves and capped by the
 * screen.
 */
#include "app/PreviewDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace halvecor::app {

PreviewDialog::PreviewDialog(Kind kind, const QStringList& lines, QWidget* parent) : QDialog(parent) {
  const bool preview = kind == Kind::Preview;
  setObjectName(preview ? "DlgPreview" : "DlgVerify");
  setWindowTitle(preview ? "Halvecor - Preview" : "Halvecor - Verify Disc");
  auto* text = new QPlainTextEdit(lines.join('\n'), this);
  text->setObjectName(preview ? "MemPreview" : "MemVerify");
  text->setReadOnly(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  // Enter closes the dialog as the Close button does; the text does not take it.
  buttons->button(QDialogButtonBox::Close)->setDefault(true);
  // Close has the reject role, so it ends exec the same way Escape does.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addWidget(buttons);

  // Room for every line without scrolling, where the screen has it.
  const QFontMetrics metrics(text->font());
  int widest = 0;
  for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
  // Frame and document margin count on both sides of the text: a frame width of 1 and a margin of
  // 4 add 10.
  const int frame = 2 * text->frameWidth() + 2 * static_cast<int>(text->document()->documentMargin());
  // Room is kept for both scroll bars. A widest line of 600 with that frame and a 16-wide bar asks
  // for 628.
  const QSize textSize(widest + frame + text->verticalScrollBar()->sizeHint().width() + 2,
                       metrics.lineSpacing() * static_cast<int>(lines.size()) + frame +
                           text->horizontalScrollBar()->sizeHint().height());
  const QMargins margins = layout->contentsMargins();
  QSize wanted(std::max(textSize.width(), buttons->sizeHint().width()) + margins.left() + margins.right(),
               textSize.height() + layout->spacing() + buttons->sizeHint().height() + margins.top() +
                   margins.bottom());
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // Capped at nine tenths of the screen's free area: on 1920 by 1040 the dialog is at most 1728 by
  // 936, and the text scrolls beyond that.
  if (screen) wanted = wanted.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(wanted);
}

}  // namespace halvecor::app

// The real boxes behind the window's seam: each kind with its icon and its buttons, and the preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/Dialogs.h"

namespace halvecor::test {
namespace {

// Each show call blocks in the box's own modal loop, so the checks run from a timer that fires
// inside that loop rather than after the call.
TEST(Dialogs, EachKindOfBoxHasItsIconAndButtons) {
  struct Case {
    const char* what;
    std::function<void(app::QtDialogs&)> show;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };
  const std::vector<Case> cases{
      {"warning with OK", [](app::QtDialogs& d) { d.showWarning(nullptr, "w"); }, QMessageBox::Warning,
       QMessageBox::Ok},
      {"plain box", [](app::QtDialogs& d) { d.showMessage(nullptr, "m"); }, QMessageBox::NoIcon,
       QMessageBox::Ok},
      {"error", [](app::QtDialogs& d) { d.showError(nullptr, "e"); }, QMessageBox::Critical, QMessageBox::Ok},
      {"question", [](app::QtDialogs& d) { d.askWarningYesNo(nullptr, "q"); }, QMessageBox::Warning,
       QMessageBox::Yes | QMessageBox::No}};
  app::QtDialogs dialogs;
  for (const auto& c : cases) {
    std::optional<QMessageBox::Icon> icon;
    QMessageBox::StandardButtons buttons;
    QTimer poll;
    poll.setInterval(10);
    // Every 10 ms the timer looks for the active modal box; the icon optional makes the reading
    // and the click happen once, even if the box is still found on a later tick.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || icon) return;
      icon = box->icon();
      buttons = box->standardButtons();
      // Clicking the first button ends the modal loop so that show returns; for the question this
      // gives whichever of Yes or No comes first.
      box->buttons().front()->click();
    });
    poll.start();
    c.show(dialogs);
    poll.stop();
    // An empty icon means no modal box was found at any tick while show ran.
    ASSERT_TRUE(icon) << c.what;
    EXPECT_EQ(*icon, c.icon) << c.what;
    EXPECT_EQ(buttons, c.buttons) << c.what;
  }
}

// The preview's own dialog: its lines read back in a fixed-width font, selected and copied with the
// keyboard, the dialog sized to them; closed by Escape, Enter or its Close button.
TEST(Dialogs, ThePreviewListsItsLinesAndClosesByEscapeEnterOrClose) {
  const QStringList lines{"Disc 1: 20120220 to 20120229",
                          "  Date Range: 02/20/2012 to 02/29/2012, and a line longer than the others are",
                          "Next first day: 03/01/2012", "That is the number of discs to make."};
  struct Case {
    const char* closer;
    std::function<void(QDialog&, QPlainTextEdit&)> close;
  };
  // Sends a press and then a release, as a real key stroke gives both.
  const auto key = [](QWidget& to, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, modifiers);
    QApplication::sendEvent(&to, &release);
  };
  const std::vector<Case> cases{
      {"Escape", [&](QDialog&, QPlainTextEdit& text) { key(text, Qt::Key_Escape); }},
      {"Enter", [&](QDialog&, QPlainTextEdit& text) { key(text, Qt::Key_Return); }},
      {"Close", [](QDialog& dialog, QPlainTextEdit&) {
         // The text is compared with its ampersands removed, since a mnemonic may mark one of its
         // letters.
         for (auto* button : dialog.findChildren<QPushButton*>())
           if (button->text().remove('&') == "Close") button->click();
       }}};
  app::QtDialogs dialogs;
  for (const auto& c : cases) {
    // Cleared so that the text read after Ctrl+A and Ctrl+C can only come from this case's copy.
    QGuiApplication::clipboard()->clear();
    bool seen = false, stuck = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      // The seen flag keeps the checks and the closer to the first tick that finds the dialog.
      if (!dialog || seen) return;
      seen = true;
      EXPECT_EQ(dialog->windowTitle(), "Halvecor - Preview");
      auto* text = dialog->findChild<QPlainTextEdit*>("MemPreview");
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->toPlainText().split('\n'), lines);
      EXPECT_TRUE(text->isReadOnly());
      EXPECT_TRUE(QFontInfo(text->font()).fixedPitch());
      // lines[1] is the widest of the four lines, so a viewport at least this wide shows every
      // line whole.
      const int widest = QFontMetrics(text->font()).horizontalAdvance(lines[1]);
      EXPECT_GE(text->viewport()->width(), widest) << "the longest line is seen whole";
      EXPECT_LE(dialog->width(), dialog->screen()->availableGeometry().width());
      text->setFocus();
      key(*text, Qt::Key_A, Qt::ControlModifier);
      key(*text, Qt::Key_C, Qt::ControlModifier);
      EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join('\n'));
      c.close(*dialog, *text);
      // If the closer does nothing, this rejects the dialog after 2 seconds so that the test ends
      // instead of hanging, and sets stuck for the check below.
      QTimer::singleShot(2000, dialog, [dialog, &stuck] {
        stuck = true;
        dialog->reject();
      });
    });
    poll.start();
    // Blocks until the dialog closes; every check on its contents runs from the timer meanwhile.
    dialogs.showPlanPreview(nullptr, lines);
    poll.stop();
    EXPECT_TRUE(seen) << c.closer;
    EXPECT_FALSE(stuck) << c.closer << " did not close the preview";
  }
}

// Verify Disc's listing is the same dialog under its own title and names.
TEST(Dialogs, TheDiscCheckListsItsVerdictsUnderItsOwnTitle) {
  const QStringList lines{"/media/disc: NOT WHOLE", "  missing: Line01/20120301/0001.au",
                          "The disc is NOT WHOLE"};
  std::optional<QString> title;
  QStringList shown;
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || title) return;
    title = dialog->windowTitle();
    // If no edit has that name, shown stays empty and the comparison with the lines below fails.
    if (auto* text = dialog->findChild<QPlainTextEdit*>("MemVerify")) shown = text->toPlainText().split('\n');
    // Rejecting closes the listing without any key or button, so that showVerifyResult returns.
    dialog->reject();
  });
  poll.start();
  app::QtDialogs().showVerifyResult(nullptr, lines);
  poll.stop();
  EXPECT_EQ(title, "Halvecor - Verify Disc");
  EXPECT_EQ(shown, lines);
}

}  // namespace
}  // namespace halvecor::test

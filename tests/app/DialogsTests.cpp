// The real boxes behind the window's seam: each kind with its icon and its buttons.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <optional>

#include "app/Dialogs.h"

namespace halvecor::test {
namespace {

// Each show call blocks in the box's modal loop, so a 10 ms timer running inside that loop reads
// the icon and buttons and then clicks the first button to let the call return.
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
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // The optional stops a later tick from reading or clicking again once the box has been
      // handled.
      if (!box || icon) return;
      icon = box->icon();
      buttons = box->standardButtons();
      box->buttons().front()->click();
    });
    poll.start();
    c.show(dialogs);
    poll.stop();
    // Fails when no modal box appeared while show ran.
    ASSERT_TRUE(icon) << c.what;
    EXPECT_EQ(*icon, c.icon) << c.what;
    EXPECT_EQ(buttons, c.buttons) << c.what;
  }
}

}  // namespace
}  // namespace halvecor::test

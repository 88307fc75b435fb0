// The operator's controls: the folder edits, the spin boxes and the date picker. The busy and idle
// states, browsing and typing beyond a spin box's range are in tests/support/WindowScenarios.cpp.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include "WindowHarness.h"
#include "app/QtText.h"

namespace halvecor::test {
namespace {

void storeUsualSettings(WindowHarness& h) {
  std::filesystem::create_directories(h.source);
  h.writeSettings({"\"First Day\"=\"04/10/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000001", "\"Max Days Per Image\"=dword:00000001",
                   "\"Limit Days\"=dword:00000000", "\"Make inf files\"=dword:00000001",
                   "\"Break at End of Month\"=dword:00000001", "\"Extension\"=\".au\"",
                   "\"Default DVD Size\"=\"4.3\"", "\"Default Blu-ray Size\"=\"23.2\"",
                   "\"Delete Prior\"=dword:00000000"});
}

TEST(ControlsWindow, LeavingTheEditsChecksTheFolders) {
  WindowHarness h;
  storeUsualSettings(h);
  auto& w = h.start();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  auto* edtSource = w.findChild<QLineEdit*>("EdtSource");
  auto* edtTarget = w.findChild<QLineEdit*>("EdtTarget");

  edtSource->setFocus(Qt::OtherFocusReason);
  edtSource->setText(app::pathToQ(h.dir / "missing"));
  edtTarget->setFocus(Qt::TabFocusReason);
  WindowHarness::waitUntil([&] { return edtSource->hasFocus(); }, 1000);
  ASSERT_EQ(h.dialogs.texts(), std::vector<std::string>{"Source directory does not exist"});
  EXPECT_TRUE(edtSource->hasFocus()) << "the focus goes back to the source edit";
  EXPECT_EQ(w.model().params.SourcePath, h.source);

  // A typed target that does not exist yet is created and saved.
  const Path typed = h.dir / "typed" / "target";
  edtTarget->setFocus(Qt::OtherFocusReason);
  edtSource->setText(app::pathToQ(h.source));
  edtTarget->setText(app::pathToQ(typed));
  w.findChild<QSpinBox*>("SEdtNumber")->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(std::filesystem::is_directory(typed));
  EXPECT_EQ(w.model().params.TargetPath, typed);
  EXPECT_NE(h.settingsText().find("\"TargetPath\"=\"" + pathText(typed) + "\""), std::string::npos);

  // A typed target that cannot be created stays in the edit; the member keeps the folder before it.
  ArchiveBuilder(h.dir.path()).any("plain-file", 1);
  const QString rejected = app::pathToQ(h.dir / "plain-file" / "discs");
  edtTarget->setFocus(Qt::OtherFocusReason);
  edtTarget->setText(rejected);
  w.findChild<QSpinBox*>("SEdtNumber")->setFocus(Qt::TabFocusReason);
  WindowHarness::waitUntil([&] { return edtTarget->hasFocus(); }, 1000);
  EXPECT_EQ(h.dialogs.texts().back(), "Target directory cannot be created!");
  EXPECT_TRUE(edtTarget->hasFocus()) << "the focus goes back to the target edit";
  EXPECT_EQ(edtTarget->text(), rejected);
  EXPECT_EQ(w.model().params.TargetPath, typed);
}

// Both spin boxes show the value the run uses, in the general form, and a typed value below the
// minimum becomes the minimum as the box is left (not the value before it).
TEST(ControlsWindow, TheSpinBoxesShowAndHoldTheValueTheRunUses) {
  WindowHarness h;
  storeUsualSettings(h);
  auto& w = h.start();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  auto* capacity = w.findChild<QDoubleSpinBox*>("EdtMaxGB");
  auto* count = w.findChild<QSpinBox*>("SEdtNumber");
  auto* other = w.findChild<QLineEdit*>("EdtSource");

  for (const auto& [gb, text] :
       std::vector<std::pair<double, QString>>{{4.25, "4.25"}, {5.0, "5"}, {4.3, "4.3"}}) {
    w.model().setGbPerImage(gb);
    EXPECT_EQ(capacity->text(), text);
    EXPECT_EQ(w.model().params.GbPerImage, gb);
  }

  count->setValue(3);
  const auto typeAndLeave = [&](QAbstractSpinBox* box, const QString& typed) {
    box->setFocus(Qt::OtherFocusReason);
    box->findChild<QLineEdit*>()->setText(typed);
    other->setFocus(Qt::TabFocusReason);
  };
  typeAndLeave(capacity, "0.2");
  EXPECT_EQ(capacity->text(), "0.5");
  EXPECT_EQ(w.model().params.GbPerImage, 0.5);
  typeAndLeave(count, "0");
  EXPECT_EQ(count->value(), 1);
  EXPECT_EQ(w.model().params.ImagesToMake, 1);
}

TEST(ControlsWindow, PickingADayInTheCalendarSavesIt) {
  WindowHarness h;
  storeUsualSettings(h);
  auto& w = h.start();
  auto* calendar = w.findChild<QDateEdit*>("MonthCalendar");
  ASSERT_TRUE(calendar->calendarPopup());
  QWidget* popup = calendar->calendarWidget()->window();

  // A click on a day closes the drop-down.
  popup->show();
  Q_EMIT calendar->calendarWidget()->clicked(QDate(2012, 3, 1));
  EXPECT_FALSE(popup->isVisible());
  EXPECT_NE(h.settingsText().find("\"First Day\"=\"03/01/2012\""), std::string::npos) << h.settingsText();

  // A day moved to with the arrow keys, then the drop-down closed another way (Escape, a click
  // outside): the day shown is taken and saved all the same.
  popup->show();
  calendar->calendarWidget()->setSelectedDate(QDate(2012, 3, 2));
  popup->hide();
  EXPECT_EQ(calendar->date(), QDate(2012, 3, 2));
  EXPECT_NE(h.settingsText().find("\"First Day\"=\"03/02/2012\""), std::string::npos) << h.settingsText();

  // A day before 1990 is kept by the window but never stored as the first day.
  popup->show();
  Q_EMIT calendar->calendarWidget()->clicked(QDate(1985, 1, 1));
  EXPECT_EQ(w.model().params.FirstDay, "01/01/1985");
  EXPECT_NE(h.settingsText().find("\"First Day\"=\"03/02/2012\""), std::string::npos);
}

}  // namespace
}  // namespace halvecor::test

// The window as it starts: built from the form, the folder edits during the load, the picker's day, its
// place on the screen, the desktop's request to save at log-off. What both windows do alike at start-up and
// close (caption, loaded settings, priority, the delete option, saving) is in
// tests/support/WindowScenarios.cpp.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QSpinBox>

#include "WindowHarness.h"
#include "app/QtText.h"
#include "support/SavedSettings.h"
#include "util/VersionInfo.h"

namespace halvecor::test {
namespace {

template <class W>
W* child(app::TFrmMain& w, const char* name) {
  auto* c = w.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Every value, as a save writes them, with the archive as the source.
std::vector<std::string> everySetting(WindowHarness& h, const std::string& firstDay,
                                      const std::string& target, bool deletePrior) {
  std::filesystem::create_directories(h.source);
  return savedSettings(h.source, pathFromText(target), firstDay, deletePrior);
}

// Every row of the form is a widget of the window (the spin boxes carry their own arrows), on the
// panel or the window as the row says, hidden as it says, at its design place; the focus chain walks
// the form's tab stops in the form's order.
TEST(StartupWindow, IsBuiltFromTheForm) {
  WindowHarness h;
  auto& w = h.start();
  const double scale = std::max(1.0, w.screen()->logicalDotsPerInch() / 96.0);
  const auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  auto* panel = child<QWidget>(w, "br");
  for (const FormControl& row : formControls()) {
    auto* widget = w.findChild<QWidget*>(app::toQ(row.name));
    if (row.kind == ControlKind::Arrows) {
      EXPECT_EQ(widget, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(widget, nullptr) << row.name;
    EXPECT_EQ(widget->parentWidget(), row.origin == Origin::Panel ? panel : &w) << row.name;
    EXPECT_EQ(widget->isHidden(), row.hidden) << row.name;
    const QRect at = widget->geometry();
    EXPECT_EQ(at.topLeft(), QPoint(px(row.rect.left), px(row.rect.top))) << row.name;
    EXPECT_EQ(at.height(), px(row.rect.height)) << row.name;
    if (row.fitsCaption)
      EXPECT_GE(at.width(), px(row.rect.width)) << row.name;
    else
      EXPECT_EQ(at.width(), px(row.rect.width)) << row.name;
  }
  for (const ControlEnabled& e : w.model().EnabledStates(false))
    if (e.control->kind != ControlKind::Arrows)
      EXPECT_EQ(child<QWidget>(w, std::string(e.control->name).c_str())->isEnabled(), e.enabled)
          << e.control->name;

  std::vector<std::string_view> walked;
  QWidget* at = child<QWidget>(w, "MonthCalendar");
  do {
    const FormControl* row = findFormControl(at->objectName().toStdString());
    if (row && (at->focusPolicy() & Qt::TabFocus)) walked.push_back(row->name);
    at = at->nextInFocusChain();
  } while (at != child<QWidget>(w, "MonthCalendar") && walked.size() <= formControls().size());
  EXPECT_EQ(walked, tabOrder());
}

// The folder edits keep their design texts while the settings load and show the folders from the
// step after the priority on, also in a pump of the steps after it (here the one of the delete
// option's click, as a drive root turns it off).
TEST(StartupWindow, TheFolderEditsAreFilledRightAfterTheLoad) {
  WindowHarness h;
  h.writeSettings(everySetting(h, "03/15/2012", "/", true));
  std::vector<std::string> shown;  // the source edit's text at each query of the drive figures
  h.onDiskQuery = [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* edit = top->findChild<QLineEdit*>("EdtSource")) shown.push_back(edit->text().toStdString());
  };
  h.start();
  // Loading the checked box, unchecking it for the root, the refresh of start-up.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "EdtSource");
  EXPECT_EQ(shown[1], pathText(h.source));
  EXPECT_EQ(shown[2], pathText(h.source));
}

// The picker shows the model's day whatever it is, and where it cannot (before the year 100) the
// model takes the day the picker shows: the two never disagree.
TEST(StartupWindow, ThePickerAndTheModelHoldTheSameDay) {
  for (const auto& [stored, day] :
       std::vector<std::pair<std::string, QDate>>{{"06/01/1850", QDate(1850, 6, 1)},
                                                  {"01/01/1970", QDate(1970, 1, 1)},
                                                  {"01/01/0050", QDate(100, 1, 1)}}) {
    WindowHarness h;
    h.writeSettings(everySetting(h, stored, pathText(h.target), false));
    auto& w = h.start();
    EXPECT_EQ(child<QDateEdit>(w, "MonthCalendar")->date(), day) << stored;
    EXPECT_EQ(app::toQDate(w.model().params.MonthCalendar), day) << stored;
  }
}

TEST(StartupWindow, OpensCentredOnTheScreen) {
  WindowHarness h;
  auto& w = h.start();
  const QPoint centre = w.screen()->availableGeometry().center();
  EXPECT_LE((w.frameGeometry().center() - centre).manhattanLength(), 2)
      << w.frameGeometry().center().x() << "," << w.frameGeometry().center().y();
}

// A settings file that cannot be read is named at start-up and never written over: nothing is saved,
// and no run starts that could not save its first day.
TEST(StartupWindow, ASettingsFileThatCannotBeReadIsNamedAndNeverWrittenOver) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);
  h.writeSettings(everySetting(h, "03/15/2012", pathText(h.target), false));
  std::string damaged = h.settingsText();
  damaged.resize(damaged.size() / 2);  // cut short in the middle of a line
  {
    std::ofstream out(h.settingsFile, std::ios::binary | std::ios::trunc);
    out << damaged;
  }
  auto& w = h.start();
  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].kind, "error");
  EXPECT_NE(h.dialogs.boxes[0].text.find("The settings file " + pathText(h.settingsFile) + " cannot be read"),
            std::string::npos)
      << h.dialogs.boxes[0].text;
  child<QPushButton>(w, "BtnStart")->click();
  ASSERT_EQ(h.dialogs.boxes.size(), 2u);
  EXPECT_EQ(h.dialogs.boxes[1].kind, "error");
  child<QCheckBox>(w, "CbxMonthBreak")->click();
  h.dialogs.browseAnswers.push_back(app::pathToQ(h.source));
  child<QAbstractButton>(w, "BtnSource")->click();
  w.close();
  EXPECT_EQ(h.settingsText(), damaged);
  EXPECT_FALSE(std::filesystem::exists(h.target));
}

// A log-off or shut-down: the desktop asks the program to save its data.
TEST(StartupWindow, TheDesktopsRequestToSaveAtLogOffSavesWhatClosingSaves) {
  WindowHarness h;
  h.writeSettings(everySetting(h, "03/15/2012", pathText(h.target), false));
  auto& w = h.start();
  auto* manager = qApp->findChild<QSessionManager*>();
  ASSERT_NE(manager, nullptr);
  child<QSpinBox>(w, "SEdtNumber")->setValue(3);
  child<QCheckBox>(w, "CbxMonthBreak")->click();
  ASSERT_NE(h.settingsText().find("\"DVD's To Make\"=dword:00000001"), std::string::npos);

  Q_EMIT qApp->commitDataRequest(*manager);
  const auto text = h.settingsText();
  EXPECT_NE(text.find("\"DVD's To Make\"=dword:00000003"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Break at End of Month\"=dword:00000000"), std::string::npos) << text;
  EXPECT_TRUE(w.isVisible());
}

}  // namespace
}  // namespace halvecor::test

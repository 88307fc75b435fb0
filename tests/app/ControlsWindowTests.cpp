// The operator's controls: busy and idle states, the folder handlers and the date picker.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <map>

#include "WindowHarness.h"
#include "app/QtText.h"

namespace halvecor::test {
namespace {

const char* const kRunControls[] = {"MonthCalendar",   "EdtSource",  "EdtTarget",     "BtnSource",
                                    "BtnTarget",       "SEdtNumber", "EdtMaxGB",      "CbxMonthBreak",
                                    "CbxMakeInfFiles", "DvdDefault", "BluRayDefault", "CbxMakeChecksumFiles",
                                    "BtnPreview",      "BtnVerify"};

std::map<std::string, bool> enabledStates(app::TFrmMain& w) {
  std::map<std::string, bool> out;
  for (const char* name : kRunControls) out[name] = w.findChild<QWidget*>(name)->isEnabled();
  for (const char* name : {"BtnStart", "BtnExit", "BtnCancel", "CbxDelete", "BtnMakeInf"})
    out[name] = w.findChild<QWidget*>(name)->isEnabled();
  return out;
}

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

TEST(ControlsWindow, IdleAndBusyStatesOfEveryControl) {
  WindowHarness h;
  storeUsualSettings(h);  // the archive has no lines: each image says "No lines found"
  auto& w = h.start();

  auto idle = enabledStates(w);
  for (const char* name : kRunControls) EXPECT_TRUE(idle[name]) << name;
  EXPECT_TRUE(idle["BtnStart"]);
  EXPECT_TRUE(idle["BtnExit"]);
  EXPECT_FALSE(idle["BtnCancel"]);
  EXPECT_TRUE(idle["CbxDelete"]);
  EXPECT_TRUE(idle["BtnMakeInf"]);

  std::map<std::string, bool> busy;
  bool waitCursor = false;
  h.dialogs.onBox = [&](const FakeDialogs::Box& box) {
    if (box.text != "No lines found") return;
    busy = enabledStates(w);
    waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  w.findChild<QPushButton*>("BtnStart")->click();
  ASSERT_FALSE(busy.empty());
  for (const char* name : kRunControls) EXPECT_FALSE(busy[name]) << name;
  EXPECT_FALSE(busy["BtnStart"]);
  EXPECT_FALSE(busy["BtnExit"]);
  EXPECT_TRUE(busy["BtnCancel"]);
  EXPECT_FALSE(busy["CbxDelete"]);
  EXPECT_TRUE(busy["BtnMakeInf"]) << "Make Inf Only stays usable during a run";
  EXPECT_TRUE(waitCursor);

  // The run ends: idle again, the status line says so.
  EXPECT_EQ(enabledStates(w), idle);
  EXPECT_EQ(w.findChild<QLabel*>("LblStatus")->text(), "Operaton Complete");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ControlsWindow, BrowsingForFolders) {
  WindowHarness h;
  storeUsualSettings(h);
  auto& w = h.start();
  auto* edtSource = w.findChild<QLineEdit*>("EdtSource");
  auto* edtTarget = w.findChild<QLineEdit*>("EdtTarget");

  // A cancelled browse leaves the folder alone and saves nothing.
  const auto before = h.settingsText();
  w.findChild<QToolButton*>("BtnSource")->click();
  EXPECT_EQ(h.dialogs.browseTitles.back(), "Select the Source Folder");
  EXPECT_EQ(edtSource->text(), app::pathToQ(h.source));
  EXPECT_EQ(h.settingsText(), before);

  // A confirmed source is taken and saved, the first day untouched.
  const Path other = h.dir / "другой архив";
  std::filesystem::create_directories(other);
  h.dialogs.browseAnswers.push_back(app::pathToQ(other));
  w.findChild<QToolButton*>("BtnSource")->click();
  EXPECT_EQ(edtSource->text(), app::pathToQ(other));
  EXPECT_NE(h.settingsText().find("\"SourcePath\"=\"" + pathText(other) + "\""), std::string::npos);
  EXPECT_NE(h.settingsText().find("\"First Day\"=\"04/10/2012\""), std::string::npos);

  // A target two levels down is created; one under a plain file cannot be.
  const Path deep = h.dir / "new" / "discs";
  h.dialogs.browseAnswers.push_back(app::pathToQ(deep));
  w.findChild<QToolButton*>("BtnTarget")->click();
  EXPECT_EQ(h.dialogs.browseTitles.back(), "Select the Destination Folder");
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_EQ(edtTarget->text(), app::pathToQ(deep));
  EXPECT_TRUE(w.findChild<QCheckBox*>("CbxDelete")->isEnabled());

  ArchiveBuilder(h.dir.path()).any("plain-file", 1);
  const Path impossible = h.dir / "plain-file" / "discs";
  h.dialogs.browseAnswers.push_back(app::pathToQ(impossible));
  w.findChild<QToolButton*>("BtnTarget")->click();
  ASSERT_FALSE(h.dialogs.boxes.empty());
  EXPECT_EQ(h.dialogs.boxes.back().kind, "error");
  EXPECT_EQ(h.dialogs.boxes.back().text, "Unable to write to " + pathText(impossible));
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

// A number typed beyond a spin box's range reads as typed (the count rule and the size label follow
// it) until the box is left; then it takes the nearest bound. The same in both windows.
TEST(ControlsWindow, ANumberTypedBeyondTheRangeReadsAsTypedUntilTheBoxIsLeft) {
  struct Case {
    const char* box;
    const char* typed;
    double read;  // the count or the capacity the model takes while the box shows it
    const char* label;
    const char* held;
    const char* heldLabel;
  };
  WindowHarness h;
  h.disk = {ByteCount{1} << 50, ByteCount{1} << 50};  // room for far more than 50 discs
  storeUsualSettings(h);
  auto& w = h.start();
  w.activateWindow();
  QApplication::setActiveWindow(&w);
  auto* label = w.findChild<QLabel*>("LblImageSpace");
  for (const Case& c : {Case{"SEdtNumber", "80", 80, "344.00 GB", "50", "215.00 GB"},
                        Case{"SEdtNumber", "0", 0, "0.00 GB", "1", "4.30 GB"},
                        Case{"EdtMaxGB", "150", 150, "150.00 GB", "100", "100.00 GB"},
                        Case{"EdtMaxGB", "0", 0, "0.00 GB", "0.5", "0.50 GB"}}) {
    auto* box = w.findChild<QAbstractSpinBox*>(c.box);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    for (const QChar key : QString(c.typed)) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + key.digitValue(), Qt::NoModifier, key);
      QApplication::sendEvent(box, &press);
    }
    const std::string what = std::string(c.box) + " typed " + c.typed;
    EXPECT_EQ(box->text(), c.typed) << what;
    const auto& p = w.model().params;
    EXPECT_EQ(c.box == std::string("SEdtNumber") ? p.ImagesToMake : p.GbPerImage, c.read) << what;
    EXPECT_EQ(label->text(), c.label) << what;
    w.findChild<QLineEdit*>("EdtSource")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(box->text(), c.held) << what;
    EXPECT_EQ(label->text(), c.heldLabel) << what;
  }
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

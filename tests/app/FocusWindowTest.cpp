// The keyboard focus: back on the control that had it after another window had the activation and
// after every box; and no command acts on a folder edit that was never left.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "WindowHarness.h"
#include "app/QtText.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

// A click of the mouse: a button that takes the focus by a click gets it before it is clicked (what
// the toolkit does for a real click, which a test cannot send).
void clickWithMouse(QAbstractButton* button) {
  if (button->focusPolicy() & Qt::ClickFocus) button->setFocus(Qt::MouseFocusReason);
  button->click();
}

void activate(QWidget& w) {
  w.activateWindow();
  EXPECT_TRUE(WindowHarness::waitUntil([&] { return w.isActiveWindow(); }, 2000));
}

// A job with one recorded day, "Delete Old Files First" checked, and an earlier disc in the target.
struct DeletingJob {
  WindowHarness h;
  Path oldDisc = h.target / "20120301 to 20120301";
  app::TFrmMain* w = nullptr;
  DeletingJob() {
    ArchiveBuilder(h.source).file("Line01", "20120410", "a.au", 100);
    ArchiveBuilder(oldDisc).file("Line01", "20120301", "old.au", 100);
    h.writeSettings({"\"First Day\"=\"04/10/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                     "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                     "\"DVD's To Make\"=dword:00000001", "\"Delete Prior\"=dword:00000001"});
    w = &h.start();
    activate(*w);
  }
  template <class W>
  W* child(const char* name) const {
    return w->findChild<W*>(QString::fromLatin1(name));
  }
  std::size_t discsIn(const Path& folder) const {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) n += e.is_directory() ? 1 : 0;
    return n;
  }
};

TEST(FocusWindow, ATypedTargetSurvivesAnotherWindowAndIsCheckedBeforeStart) {
  for (const bool creatable : {true, false}) {
    DeletingJob job;
    WindowHarness& h = job.h;
    ArchiveBuilder(h.dir.path()).any("plain-file", 1);
    const Path typed = creatable ? h.dir / "typed" / "discs" : h.dir / "plain-file" / "discs";
    auto* edit = job.child<QLineEdit>("EdtTarget");
    edit->setFocus(Qt::OtherFocusReason);
    edit->setText(app::pathToQ(typed));
    {
      QWidget other;
      other.show();
      activate(other);
      EXPECT_FALSE(edit->hasFocus());
      activate(*job.w);
    }
    EXPECT_TRUE(h.dialogs.boxes.empty()) << creatable << ": switching windows is no exit";
    EXPECT_TRUE(edit->hasFocus()) << creatable << ": the focus is back in the edit";

    clickWithMouse(job.child<QPushButton>("BtnStart"));
    WindowHarness::waitUntil([&] { return !job.w->model().Run.RunActive; });
    EXPECT_TRUE(fs::exists(job.oldDisc)) << creatable << ": the old target's discs are left alone";
    if (creatable) {
      EXPECT_TRUE(h.dialogs.boxes.empty());
      EXPECT_EQ(job.w->model().params.TargetPath, typed);
      EXPECT_EQ(job.discsIn(typed), 1u) << "the run made its disc in the typed target";
    } else {
      EXPECT_EQ(h.dialogs.texts(), std::vector<std::string>{"Target directory cannot be created!"});
      EXPECT_EQ(job.child<QLabel>("LblStatus")->text(), "") << "Start did not run";
      EXPECT_TRUE(WindowHarness::waitUntil([&] { return edit->hasFocus(); }, 1000));
      EXPECT_EQ(edit->text(), app::pathToQ(typed));
    }
  }
}

// Wherever the focus is, Start takes the target its edit shows through the edit's check first.
TEST(FocusWindow, StartChecksAnEditThatWasNeverLeft) {
  DeletingJob job;
  const Path typed = job.h.dir / "typed" / "discs";
  job.child<QLineEdit>("EdtTarget")->setText(app::pathToQ(typed));
  job.child<QPushButton>("BtnStart")->click();
  EXPECT_EQ(job.child<QLabel>("LblStatus")->text(), "Operaton Complete");
  EXPECT_EQ(job.w->model().params.TargetPath, typed);
  EXPECT_EQ(job.discsIn(typed), 1u);
  EXPECT_TRUE(fs::exists(job.oldDisc));
}

// Each box here is a real modal dialog for a moment, taking the focus from the window's controls.
TEST(FocusWindow, TheFocusReturnsAfterEveryBox) {
  struct Case {
    const char* what;
    const char* focused;  // the control that has the focus when the button is clicked
    const char* clicked;
    const char* focusAfter;
    std::function<void(WindowHarness&)> prepare;
  };
  const auto settings = [](WindowHarness& h, const Path& target) {
    fs::create_directories(h.source);
    h.writeSettings({"\"First Day\"=\"04/10/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                     "\"TargetPath\"=\"" + pathText(target) + "\"", "\"GB Per DVD\"=\"4.3\""});
  };
  const std::vector<Case> cases{
      {"the folder browser, cancelled", "EdtSource", "BtnSource", "EdtSource",
       [&](WindowHarness& h) { settings(h, h.target); }},
      {"the space question, answered No", "SEdtNumber", "BtnStart", "BtnStart",
       [&](WindowHarness& h) {
         settings(h, h.target);
         h.disk = {ByteCount{1} << 30, ByteCount{1} << 30};
         h.dialogs.yesAnswers.push_back(false);
       }},
      {"an error box", "CbxMonthBreak", "BtnMakeInf", "BtnMakeInf",
       [&](WindowHarness& h) { settings(h, h.source); }},  // the archive as the target: refused
  };
  for (const Case& c : cases) {
    WindowHarness h;
    c.prepare(h);
    auto& w = h.start();
    activate(w);
    h.dialogs.likeRealBoxes = true;
    auto* focused = w.findChild<QWidget*>(c.focused);
    focused->setFocus(Qt::OtherFocusReason);
    clickWithMouse(w.findChild<QAbstractButton*>(c.clicked));
    EXPECT_EQ(h.dialogs.boxes.size() + h.dialogs.browseTitles.size(), 1u) << c.what;
    auto* after = w.findChild<QWidget*>(c.focusAfter);
    WindowHarness::waitUntil([&] { return after->hasFocus(); }, 1000);
    EXPECT_TRUE(after->hasFocus()) << c.what << "; the focus is on "
                                   << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->objectName().toStdString()
                                           : "nothing");
  }
}

}  // namespace
}  // namespace halvecor::test

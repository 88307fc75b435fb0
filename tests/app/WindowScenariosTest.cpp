// The scenarios both windows share (tests/support/WindowScenarios.cpp), run on the Qt window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <stdexcept>

#include "WindowHarness.h"
#include "app/QtText.h"
#include "support/WindowDriver.h"

namespace halvecor::test {
namespace {

// Adapts the shared WindowDriver interface to the Qt window held by the WindowHarness h_:
// scenarios name controls by object name, each read goes straight to the live widget, and each
// action goes through Qt's own click, focus and key events.
class QtWindowDriver : public WindowDriver {
 public:
  Path dir() const override { return h_.dir.path(); }
  Path source() const override { return h_.source; }
  Path target() const override { return h_.target; }
  // The drive root given to the scenarios here is always the file-system root "/".
  std::string driveRoot() const override { return "/"; }
  void writeSettings(const std::vector<std::string>& lines) override { h_.writeSettings(lines); }
  void setDisk(DiskFigures figures) override { h_.disk = figures; }
  void setRecorderRunning(bool running) override { h_.recorderRunning = running; }
  void start(std::vector<std::string> args) override {
    auto& w = h_.start(std::move(args));
    // Focus moves as in the operator's hands only in the active window.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
  }

  MainModel& model() override { return h_.window->model(); }
  std::string caption() override { return h_.window->windowTitle().toStdString(); }
  // Tries the widget kinds in this order and returns the first one that matches; a spin box gives
  // its shown text, with any prefix and suffix. A control of none of these kinds records a
  // non-fatal failure and gives an empty text, so the scenario goes on.
  std::string text(const char* name) override {
    QWidget* c = widget(name);
    if (auto* label = qobject_cast<QLabel*>(c)) return label->text().toStdString();
    if (auto* edit = qobject_cast<QLineEdit*>(c)) return edit->text().toStdString();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) return spin->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(c)) return button->text().toStdString();
    if (auto* bar = qobject_cast<QProgressBar*>(c)) return bar->text().toStdString();
    ADD_FAILURE() << name << " shows no text";
    return {};
  }
  // Reads only QSpinBox and QDoubleSpinBox; an integer value is widened to double. Any other
  // control records a failure and gives 0.
  double number(const char* name) override {
    QWidget* c = widget(name);
    if (auto* spin = qobject_cast<QSpinBox*>(c)) return spin->value();
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(c)) return spin->value();
    ADD_FAILURE() << name << " is no spin box";
    return 0;
  }
  // Gives the data stored with the current item, not the text the combo box shows.
  std::string chosenValue(const char* name) override {
    return qobject_cast<QComboBox*>(widget(name))->currentData().toString().toStdString();
  }
  bool enabled(const char* name) override { return widget(name)->isEnabled(); }
  bool checked(const char* name) override {
    return qobject_cast<QAbstractButton*>(widget(name))->isChecked();
  }
  bool visible(const char* name) override { return widget(name)->isVisible(); }
  // The date in the control named "MonthCalendar", turned into a Day by app::fromQDate.
  std::optional<Day> calendarDay() override {
    return app::fromQDate(qobject_cast<QDateEdit*>(widget("MonthCalendar"))->date());
  }
  std::string statusBarText() override { return h_.window->statusBarText().toStdString(); }
  int fileBarPosition() override { return qobject_cast<QProgressBar*>(widget("ProgressBarFile"))->value(); }
  // The wait cursor is the only cursor the window sets over the application.
  bool showsWaitCursor() override {
    const QCursor* cursor = QApplication::overrideCursor();
    if (!cursor) return false;
    EXPECT_EQ(cursor->shape(), Qt::WaitCursor);
    return true;
  }
  std::optional<bool> belowNormal() override { return h_.belowNormal; }
  // Turns Qt's x, y, width, height into left, top, right, bottom; for example, x 10 and width 80
  // give a right edge of 90. The geometry is relative to the widget's parent.
  Place place(const char* name) override {
    const QRect at = widget(name)->geometry();
    return {at.x(), at.y(), at.x() + at.width(), at.y() + at.height()};
  }
  bool isOpen() override { return h_.window->isVisible(); }

  void click(const char* name) override { qobject_cast<QAbstractButton*>(widget(name))->click(); }
  void focus(const char* name) override { widget(name)->setFocus(Qt::TabFocusReason); }
  // Selects the existing text first, so the typed keys replace it. Each character is sent
  // synchronously as a key press only, with no release: a digit maps to its Qt::Key_0 to Qt::Key_9
  // code, and any other character maps to its upper-case code point while the event text keeps the
  // character as typed. For example, '7' gives Qt::Key_7 and 'a' gives the code of 'A' with the
  // text "a".
  void type(const char* name, std::string_view typed) override {
    QWidget* c = widget(name);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) spin->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(c)) edit->selectAll();
    for (const QChar key : QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size()))) {
      const int code = key.isDigit() ? Qt::Key_0 + key.digitValue() : key.toUpper().unicode();
      QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, key);
      QApplication::sendEvent(c, &press);
    }
  }

  // Closes through the window's close box or through the Exit button, then returns whether the
  // window became hidden before waitUntil gave up.
  bool close(bool closeBox) override {
    if (closeBox)
      h_.window->close();
    else
      click("BtnExit");
    return WindowHarness::waitUntil([this] { return !h_.window->isVisible(); });
  }

  const std::vector<ShownBox>& boxes() override { return h_.dialogs.boxes; }
  void onBox(std::function<void(const ShownBox&)> f) override { h_.dialogs.onBox = std::move(f); }
  void answerBrowse(const Path& folder) override { h_.dialogs.browseAnswers.push_back(app::pathToQ(folder)); }
  // With no folder browser shown yet, the placeholder text appears in the assertion message
  // instead of an empty string.
  std::string lastBrowseTitle() override {
    if (h_.dialogs.browseTitles.empty()) return "(no folder browser shown)";
    return h_.dialogs.browseTitles.back();
  }

  // The value as the settings file holds it: a text without its quotes, a number as dword:xxxxxxxx;
  // "(none)" where the file has no such line.
  std::string saved(std::string_view name) override {
    // A match counts only at the start of the text or right after a line feed, so a match inside
    // another line's value is skipped. The value runs up to the next CR or LF; on a last line with
    // no line break, substr clamps the count and the value runs to the end. For example,
    // "Days"=dword:0000001e gives dword:0000001e.
    const std::string text = h_.settingsText();
    const std::string start = "\"" + std::string(name) + "\"=";
    for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
      if (at != 0 && text[at - 1] != '\n') continue;
      std::string value = text.substr(at + start.size(), text.find_first_of("\r\n", at) - at - start.size());
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
      return value;
    }
    return "(none)";
  }
  // A number as the settings file holds it, dword:xxxxxxxx; ~0 where the file has none.
  std::uint32_t savedNumber(std::string_view name) override {
    const std::string value = saved(name);
    // Exactly 14 characters: "dword:" (6) and 8 hex digits. Anything else, "(none)" included,
    // gives 0xFFFFFFFF; for example, dword:0000001e gives 30.
    if (!value.starts_with("dword:") || value.size() != 14) return ~std::uint32_t{0};
    return static_cast<std::uint32_t>(std::stoul(value.substr(6), nullptr, 16));
  }
  std::string storeSnapshot() override { return h_.settingsText(); }

 private:
  // findChild searches every descendant by object name. A missing control throws, which stops the
  // scenario with its name instead of leaving a null pointer.
  QWidget* widget(const char* name) {
    auto* c = h_.window->findChild<QWidget*>(QString::fromLatin1(name));
    if (!c) throw std::runtime_error(std::string("no control ") + name);
    return c;
  }
  WindowHarness h_;
};

// Runs once during static initialisation and registers a factory with this file and line; each
// call to the factory makes a new Qt driver.
[[maybe_unused]] const bool registered = [] {
  registerWindowScenarios([] { return std::make_unique<QtWindowDriver>(); }, __FILE__, __LINE__);
  return true;
}();

}  // namespace
}  // namespace halvecor::test

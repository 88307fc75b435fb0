#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/MainModel.h"
#include "support/ShownBox.h"

namespace halvecor::test {

// One real window under test, as the scenarios both windows share drive it: a fresh temporary folder
// with an archive folder and a target in it, stored settings, fake boxes and folder picker, a fixed
// "today". Controls are named as the form names them. Each window's suite supplies one, over its own
// harness.
class WindowDriver {
 public:
  virtual ~WindowDriver() = default;

  // Before start().
  virtual Path dir() const = 0;
  virtual Path source() const = 0;
  virtual Path target() const = 0;
  // A target at a drive's root, too short for the delete option.
  virtual std::string driveRoot() const = 0;
  // Settings as lines of "Name"="text" or "Name"=dword:xxxxxxxx.
  virtual void writeSettings(const std::vector<std::string>& lines) = 0;
  virtual void setDisk(DiskFigures figures) = 0;
  virtual void setRecorderRunning(bool running) = 0;
  // Shows the window with these command-line arguments and waits for its start-up.
  virtual void start(std::vector<std::string> args) = 0;

  // After start().
  virtual MainModel& model() = 0;
  virtual std::string caption() = 0;
  // What the control shows: a label's, edit's, spin box's, button's or progress bar's text.
  virtual std::string text(const char* name) = 0;
  // A spin box's value, an edit's text read as a number.
  virtual double number(const char* name) = 0;
  // The value of a drop-down list's chosen item.
  virtual std::string chosenValue(const char* name) = 0;
  virtual bool enabled(const char* name) = 0;
  virtual bool checked(const char* name) = 0;
  virtual bool visible(const char* name) = 0;
  virtual std::optional<Day> calendarDay() = 0;
  virtual std::string statusBarText() = 0;
  virtual int fileBarPosition() = 0;
  virtual bool showsWaitCursor() = 0;
  virtual std::optional<bool> belowNormal() = 0;
  // Where the control lies, in pixels of its parent's client area.
  struct Place {
    int left, top, right, bottom;
  };
  virtual Place place(const char* name) = 0;
  virtual bool isOpen() = 0;

  // Presses a button or check box as a mouse click does.
  virtual void click(const char* name) = 0;
  // Moves the keyboard focus to the control, as Tab does.
  virtual void focus(const char* name) = 0;
  // Types into the control as the keyboard does, over all of its text.
  virtual void type(const char* name, std::string_view typed) = 0;
  // Closes the window with Exit or with the close box of its frame, and waits until it has gone.
  virtual bool close(bool closeBox) = 0;

  // The fake boxes and folder picker.
  virtual const std::vector<ShownBox>& boxes() = 0;
  virtual void onBox(std::function<void(const ShownBox&)> f) = 0;
  virtual void answerBrowse(const Path& folder) = 0;
  virtual std::string lastBrowseTitle() = 0;

  // What the store holds: a text value, a number value, and everything in it as one text.
  virtual std::string saved(std::string_view name) = 0;
  virtual std::uint32_t savedNumber(std::string_view name) = 0;
  virtual std::string storeSnapshot() = 0;
};

using OpenWindow = std::function<std::unique_ptr<WindowDriver>()>;

// Registers every shared scenario as a test of the window open() makes, under the suite and name it
// has in both windows' suites (RunWindow.ThreeDiscsWithTheMonthBreak and so on).
void registerWindowScenarios(OpenWindow open, const char* file, int line);

}  // namespace halvecor::test

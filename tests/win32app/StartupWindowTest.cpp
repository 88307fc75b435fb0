// The window as it starts: its size and fonts, the tab order, built from the form, the picker's day,
// its place on the work area, a stored first day that is no date. What both windows do alike at
// start-up and close is in tests/support/WindowScenarios.cpp.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "util/Formats.h"

namespace halvecor::test {
namespace {

// The client area has the design's size at the window's DPI (wider only where captions in the
// system's font need it), and the frame cannot be resized or maximised. (The caption is a scenario
// both windows share.)
TEST(StartupWindow, HasTheDesignSizeAndAFontForEveryControl) {
  WindowHarness h;
  auto& w = h.start();
  RECT client{};
  GetClientRect(w.handle(), &client);
  const int dpi = static_cast<int>(GetDpiForWindow(w.handle()));
  const FormPlacement layout = layoutOf(w, static_cast<UINT>(dpi));
  EXPECT_EQ(client.right, layout.clientWidth);
  EXPECT_GE(client.right, MulDiv(391, dpi, 96));
  EXPECT_EQ(client.bottom, MulDiv(490, dpi, 96));
  EXPECT_EQ(GetWindowLongPtrW(w.handle(), GWL_STYLE) & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  // Every control has a font of its own: without one it draws in the bold System font.
  for (const char* name : {"LblStatus", "EdtSource", "BtnStart", "CbxDelete", "MonthCalendar", "StatusBar"})
    EXPECT_NE(SendMessageW(h.control(name), WM_GETFONT, 0, 0), 0) << name;
}

// Tab walks the controls in reading order; disabled (Cancel) and hidden controls are passed over.
TEST(StartupWindow, TabOrder) {
  WindowHarness h;
  auto& w = h.start();
  // clang-format off
  const std::vector<std::string> expected = {
      "MonthCalendar",        "EdtSource", "EdtTarget",     "SEdtNumber",    "CbxDelete",
      "DvdDefault",           "EdtMaxGB",  "BluRayDefault", "CbxMonthBreak", "CbxMakeInfFiles",
      "CbxMakeChecksumFiles", "BtnStart",  "BtnExit",       "BtnMakeInf",    "BtnPreview",
      "BtnVerify"};
  // clang-format on
  std::vector<std::string> walked;
  HWND at = h.control("MonthCalendar");
  do {
    for (const auto& row : formControls())
      if (w.control(row.name) == at) walked.emplace_back(row.name);
    at = GetNextDlgTabItem(w.handle(), at, FALSE);
  } while (at && at != h.control("MonthCalendar") && walked.size() <= expected.size());
  EXPECT_EQ(walked, expected);
}

// Every row of the form is a control of the window, shown unless the row hides it, at its design
// place scaled to the window's DPI (or where the layout makes room for a caption in the system's font
// that needs more), enabled as the model says for an idle window; each menu and list carries the
// form's items.
TEST(StartupWindow, IsBuiltFromTheForm) {
  WindowHarness h;
  auto& w = h.start();
  const int dpi = static_cast<int>(GetDpiForWindow(w.handle()));
  const FormPlacement layout = layoutOf(w, static_cast<UINT>(dpi));
  const auto table = formControls();
  const auto placed = [&](HWND control) {
    RECT at{};
    GetWindowRect(control, &at);
    MapWindowPoints(nullptr, w.handle(), reinterpret_cast<POINT*>(&at), 2);
    return at;
  };
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& row = table[i];
    const std::string name(row.name);
    HWND control = h.control(name.c_str());
    ASSERT_NE(control, nullptr) << name;
    EXPECT_EQ(GetDlgCtrlID(control), static_cast<int>(row.id)) << name;
    EXPECT_EQ(h.visible(name.c_str()), !row.hidden) << name;
    if (row.kind == ControlKind::Arrows) continue;
    const RECT at = placed(control);
    const RECT design = win32app::designRect(row);
    const PixelRect& there = layout.rects[i];
    EXPECT_EQ(at.left, there.left) << name;
    EXPECT_EQ(at.top, MulDiv(design.top, dpi, 96)) << name;
    if (i + 1 < table.size() && table[i + 1].kind == ControlKind::Arrows) {
      // An edit with arrows gives them the right end of its rectangle, over its sunken edge.
      const RECT arrows = placed(h.control(std::string(table[i + 1].name).c_str()));
      EXPECT_GT(arrows.left, at.left) << name;
      EXPECT_LE(arrows.right, at.left + there.width()) << name;
      EXPECT_GT(arrows.right, at.right) << name;
    } else {
      EXPECT_EQ(at.right - at.left, there.width()) << name;
    }
    if (row.kind != ControlKind::ComboBox)  // a closed combo box has the height of its text
      EXPECT_EQ(at.bottom, there.bottom) << name;
    if (row.kind == ControlKind::ComboBox)
      EXPECT_EQ(SendMessageW(control, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(row.items.size())) << name;
  }
  for (const ControlEnabled& e : w.model().EnabledStates(false))
    EXPECT_EQ(h.enabled(std::string(e.control->name).c_str()), e.enabled) << e.control->name;
}

// The picker shows the model's day whatever it is, and where it cannot the model takes the day the
// picker shows: the two never disagree.
TEST(StartupWindow, ThePickerAndTheModelHoldTheSameDay) {
  for (const std::string stored : {"06/01/1850", "01/01/1970", "01/01/0050"}) {
    WindowHarness h;
    std::filesystem::create_directories(h.source);
    h.writeSettings(usualSettings(h, stored));
    auto& w = h.start();
    const auto shown = win32app::pickerDay(h.control("MonthCalendar"));
    ASSERT_TRUE(shown) << stored;
    EXPECT_EQ(w.model().params.MonthCalendar, *shown) << stored;
    if (stored != "01/01/0050") EXPECT_EQ(format::date(*shown, h.locale), stored);
  }
}

TEST(StartupWindow, OpensCentredOnTheWorkArea) {
  WindowHarness h;
  auto& w = h.start();
  RECT frame{};
  GetWindowRect(w.handle(), &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(w.handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
  EXPECT_NEAR((frame.left + frame.right) / 2, (monitor.rcWork.left + monitor.rcWork.right) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, (monitor.rcWork.top + monitor.rcWork.bottom) / 2, 1);
}

// A stored first day that reads as no date is named at start-up, and no day is guessed for it:
// start-up ends as usual, and closing stores nothing over it.
TEST(StartupWindow, AFirstDayThatIsNoDateIsAnErrorAndStaysStored) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);
  h.writeSettings(usualSettings(h, "2012-03-15"));
  auto& w = h.start();
  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].kind, "error");
  EXPECT_NE(h.dialogs.boxes[0].text.find("2012-03-15"), std::string::npos) << h.dialogs.boxes[0].text;
  EXPECT_TRUE(w.model().StartupDone);
  h.click("BtnExit");
  EXPECT_TRUE(h.waitUntil([&] { return !w.isOpen(); }));
  EXPECT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.saved("First Day"), "2012-03-15");
}

}  // namespace
}  // namespace halvecor::test

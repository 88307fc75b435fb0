// The window's captions at the DPI it starts with and after moves to monitors of other DPIs, in the
// system's text size and in a larger one: every label and check box is as wide as its caption in its
// own font, and no control overlaps another or leaves the window.
#include <gtest/gtest.h>

#include <map>

#include "WindowHarness.h"

namespace halvecor::test {
namespace {

// Moves the window to a monitor of another DPI as Windows does: asks the window for its size there
// (or, where it does not say, scales its client area and puts the frame of the new DPI around it) and
// sends WM_DPICHANGED with that rectangle at the window's place.
void moveToDpi(HWND window, UINT from, UINT to) {
  RECT frame{};
  GetWindowRect(window, &frame);
  SIZE size{};
  if (!SendMessageW(window, WM_GETDPISCALEDSIZE, to, reinterpret_cast<LPARAM>(&size))) {
    RECT client{};
    GetClientRect(window, &client);
    RECT scaled{0, 0, MulDiv(client.right, static_cast<int>(to), static_cast<int>(from)),
                MulDiv(client.bottom, static_cast<int>(to), static_cast<int>(from))};
    AdjustWindowRectExForDpi(&scaled, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)), to);
    size = {scaled.right - scaled.left, scaled.bottom - scaled.top};
  }
  RECT suggested{frame.left, frame.top, frame.left + size.cx, frame.top + size.cy};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));
}

bool overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != FALSE;
}

TEST(CaptionsWindow, EveryCaptionFitsAndNoControlOverlapsAtEachDpi) {
  // The system's text size, and the text made a quarter bigger as a user may make it (where the
  // design's widths are too narrow for four captions and more).
  for (int textPercent : {100, 125}) {
    WindowHarness h;
    h.messageFont = [textPercent](UINT dpi) {
      LOGFONTW font = win32app::systemMessageFont(dpi);
      font.lfHeight = MulDiv(font.lfHeight, textPercent, 100);
      return font;
    };
    auto& w = h.start();
    const auto placed = [&](HWND control) {
      RECT at{};
      GetWindowRect(control, &at);
      MapWindowPoints(nullptr, w.handle(), reinterpret_cast<POINT*>(&at), 2);
      return at;
    };
    std::map<UINT, int> sourceNeeds;
    UINT dpi = GetDpiForWindow(w.handle());
    for (UINT next : {dpi, 144u, 96u}) {
      if (next != dpi) moveToDpi(w.handle(), dpi, next);
      dpi = next;
      const std::string at = " at " + std::to_string(dpi) + " DPI, text " + std::to_string(textPercent) + "%";
      RECT client{};
      GetClientRect(w.handle(), &client);
      EXPECT_GE(client.right, MulDiv(kFormWidth, static_cast<int>(dpi), 96)) << at;
      EXPECT_EQ(client.bottom, MulDiv(kFormHeight, static_cast<int>(dpi), 96)) << at;
      const RECT panel = placed(h.control("br"));

      std::vector<std::pair<const FormControl*, RECT>> shown;
      const auto table = formControls();
      for (std::size_t i = 0; i < table.size(); ++i) {
        const FormControl& row = table[i];
        if (row.hidden || row.kind == ControlKind::Panel) continue;
        const std::string name(row.name);
        HWND control = h.control(name.c_str());
        const RECT there = placed(control);
        if (row.kind == ControlKind::Label || row.kind == ControlKind::CheckBox) {
          RECT inside{};
          GetClientRect(control, &inside);
          const int needs = captionNeeds(control, row, dpi);
          EXPECT_GE(inside.right, needs) << name << at << ": \"" << row.caption << "\"";
          if (row.id == ControlId::Label3) sourceNeeds[dpi] = needs;
        }
        const RECT& parent = row.origin == Origin::Panel ? panel : client;
        EXPECT_TRUE(there.left >= parent.left && there.top >= parent.top && there.right <= parent.right &&
                    there.bottom <= parent.bottom)
            << name << " leaves " << (row.origin == Origin::Panel ? "the panel" : "the window") << at;
        for (const auto& [other, place] : shown) {
          // A spin edit's arrows lie over the sunken edge of the edit they belong to.
          const bool arrowsOfIt = row.kind == ControlKind::Arrows && other == &table[i - 1];
          if (!arrowsOfIt) EXPECT_FALSE(overlap(there, place)) << other->name << " and " << name << at;
        }
        shown.emplace_back(&row, there);
      }
    }
    // The captions were measured in the fonts of each DPI.
    EXPECT_GT(sourceNeeds[144], sourceNeeds[96]) << textPercent << "%";
  }
}

}  // namespace
}  // namespace halvecor::test

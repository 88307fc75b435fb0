#include "win32app/Controls.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "util/WinText.h"
#include "win32app/GuiHandles.h"

namespace halvecor::win32app {

namespace {

constexpr DWORD kArrows = UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kSunken = WS_EX_CLIENTEDGE;

WindowClass byKind(const FormControl& c) {
  switch (c.kind) {
    case ControlKind::Panel:
      // The panel paints its face under the controls on it (it is last in the z-order and clips them out).
      return {WC_STATICW, SS_LEFT | SS_SUNKEN | WS_CLIPSIBLINGS, 0};
    case ControlKind::Label: {
      const DWORD align = c.align == Align::Right ? SS_RIGHT : c.align == Align::Centre ? SS_CENTER : SS_LEFT;
      return {WC_STATICW, align | SS_NOPREFIX, 0};
    }
    case ControlKind::DatePicker:
      return {DATETIMEPICK_CLASSW, DTS_SHORTDATEFORMAT, 0};
    case ControlKind::Edit:
    case ControlKind::CapacityEdit:
      return {WC_EDITW, ES_AUTOHSCROLL, kSunken};
    case ControlKind::CountEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | ES_NUMBER, kSunken};
    case ControlKind::ReadOnlyEdit:
      return {WC_EDITW, ES_AUTOHSCROLL | ES_READONLY, kSunken};
    case ControlKind::BrowseButton:
      return {WC_BUTTONW, BS_PUSHBUTTON | BS_ICON, 0};
    case ControlKind::Arrows: {
      // The arrows of a count set its text as they step; the capacity's steps are the window's.
      const auto table = formControls();
      const auto at =
          std::find_if(table.begin(), table.end(), [&](const FormControl& r) { return r.id == c.id; });
      const bool count =
          at != table.begin() && at != table.end() && std::prev(at)->kind == ControlKind::CountEdit;
      return {UPDOWN_CLASSW, kArrows | (count ? UDS_SETBUDDYINT : 0), 0};
    }
    case ControlKind::CheckBox:
      // The caption stands left of the box.
      return {WC_BUTTONW, BS_AUTOCHECKBOX | BS_LEFTTEXT, 0};
    case ControlKind::Button:
      return {WC_BUTTONW, BS_PUSHBUTTON, 0};
    case ControlKind::ComboBox:
      return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL, 0};
    case ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, PBS_SMOOTH, 0};
    case ControlKind::StatusBar:
      break;
  }
  return {STATUSCLASSNAMEW, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0};
}

}  // namespace

WindowClass windowClass(const FormControl& control) {
  WindowClass wc = byKind(control);
  if (isTabStop(control.kind)) wc.style |= WS_TABSTOP;
  return wc;
}

RECT designRect(const FormControl& control) {
  const DesignRect& r = control.rect;
  const DesignRect panel = panelRect();
  const int dx = control.origin == Origin::Panel ? panel.left : 0;
  const int dy = control.origin == Origin::Panel ? panel.top : 0;
  const int height = control.droppedHeight ? control.droppedHeight : r.height;
  return {r.left + dx, r.top + dy, r.left + dx + r.width, r.top + dy + height};
}

int captionWidth(HWND control, const FormControl& row, HFONT font, UINT dpi) {
  const bool label = row.kind == ControlKind::Label;
  if (!label && row.kind != ControlKind::CheckBox) return 0;
  const std::wstring caption = win::toWide(row.caption);
  WindowDC dc(control);
  const SelectedObject selected(dc.get(), font);
  RECT text{};
  // As each control draws it: a label shows "&" as it is, a check box underlines the letter after it.
  DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_CALCRECT | DT_SINGLELINE | (label ? DT_NOPREFIX : 0U));
  if (label) return text.right - text.left;
  // The box is the size of a menu's check mark, which is no smaller than the box drawn; the common
  // controls put half a '0' between box and text, and a pixel either side of the text.
  INT zero = 0;
  GetCharWidth32W(dc.get(), L'0', L'0', &zero);
  return GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi) + zero / 2 + 1 + (text.right - text.left) + 1;
}

}  // namespace halvecor::win32app

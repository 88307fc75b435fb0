#pragma once

#include <windows.h>

#include "model/MainForm.h"

namespace halvecor::win32app {

// The form's numbers are the controls' ids.
using halvecor::ControlId;

// How the window creates a control of the form (model/MainForm.h): the form's ControlId is the
// control's id, its kind gives the window class and the styles.
struct WindowClass {
  const wchar_t* name;
  DWORD style;  // beyond WS_CHILD; WS_VISIBLE unless hidden
  DWORD exStyle;
};
WindowClass windowClass(const FormControl& control);

// The control's rectangle in design pixels of the client area; a combo box's includes its dropped
// list.
RECT designRect(const FormControl& control);

// What the caption of a label or check box needs across its control in font at dpi: the text on one
// line, and for a check box its box and the gap between box and text. 0 for other kinds.
int captionWidth(HWND control, const FormControl& row, HFONT font, UINT dpi);

}  // namespace halvecor::win32app

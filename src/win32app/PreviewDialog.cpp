/*
 * Shows a list of text lines in a modal, resizable dialog built from an in-memory template without
 * controls. showListing widens the lines and joins them into one text, then runs the dialog with a
 * Preview on its stack. WM_INITDIALOG stores that Preview in DWLP_USER, makes the fonts, creates a
 * read-only multiline edit and a Close button, sizes the window to show every line within the work
 * area, and lays the two children out. Later WM_SIZE messages repeat the layout, and IDOK or
 * IDCANCEL ends the dialog.
 */
#include "win32app/PreviewDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "util/WinText.h"
#include "win32app/GuiHandles.h"

namespace halvecor::win32app {

namespace {

// The same style turns the client size into a window size in placeForLines.
constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
// Design sizes at 96 dots per inch.
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
// The window is widened to at least this much text width, even for short lines.
constexpr int kMinTextWidth = 300;

// What the dialog procedure works on, from WM_INITDIALOG to the end of the dialog.
struct Preview {
  std::wstring text;
  std::vector<std::wstring> lines;
  FontHandle font;       // the message font, for the button
  FontHandle fixedFont;  // for the lines
  UINT dpi = USER_DEFAULT_SCREEN_DPI;
  // At 144 DPI the 8-pixel margin becomes 12.
  int scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }
};

// A dialog template without controls: they are made in WM_INITDIALOG, in pixels of the monitor.
std::vector<DWORD> dialogTemplate(const wchar_t* title) {
  DLGTEMPLATE head{};
  head.style = kStyle;
  head.dwExtendedStyle = kExStyle;
  std::vector<WORD> words(sizeof head / sizeof(WORD));
  std::memcpy(words.data(), &head, sizeof head);
  // A zero menu word means no menu and a zero class word the predefined dialog class; the title
  // follows as a zero-terminated UTF-16 string.
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  for (const wchar_t* c = title; *c; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  // The template must be DWORD-aligned, so the words go into a DWORD vector, an odd count padded
  // with a zero word.
  std::vector<DWORD> aligned((words.size() + 1) / 2);
  std::memcpy(aligned.data(), words.data(), words.size() * sizeof(WORD));
  return aligned;
}

// The text leaves Enter, Escape and Tab to the dialog; Ctrl+A selects all of it.
LRESULT CALLBACK textProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // Removing DLGC_WANTALLKEYS from what the multiline edit asks for hands those keys back to the
  // dialog.
  if (message == WM_GETDLGCODE) return DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTALLKEYS;
  // Ctrl+A arrives as WM_CHAR with character 1; it is handled here and not passed on to the edit.
  if (message == WM_CHAR && wParam == 1) {
    SendMessageW(hwnd, EM_SETSEL, 0, -1);
    return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void layout(HWND dialog, const Preview& p) {
  RECT client{};
  GetClientRect(dialog, &client);
  const int margin = p.scaled(kMargin);
  const int buttonWidth = p.scaled(kButtonWidth);
  const int buttonHeight = p.scaled(kButtonHeight);
  // The text fills the client area above the button, with a margin around it and one between; its
  // height is held at 0 when the window is shorter than the button and margins.
  SetWindowPos(GetDlgItem(dialog, kPreviewTextId), nullptr, margin, margin,
               static_cast<int>(client.right) - 2 * margin,
               std::max(0, static_cast<int>(client.bottom) - 3 * margin - buttonHeight),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The button sits in the bottom-right corner, one margin in from each edge.
  SetWindowPos(GetDlgItem(dialog, kPreviewCloseId), nullptr, client.right - margin - buttonWidth,
               client.bottom - margin - buttonHeight, buttonWidth, buttonHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void makeFonts(Preview& p) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // The message font is fetched for the dialog's DPI; the fixed font copies its height and weight
  // and changes only pitch and face.
  SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, p.dpi);
  p.font.reset(CreateFontIndirectW(&metrics.lfMessageFont));
  LOGFONTW fixed = metrics.lfMessageFont;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(fixed.lfFaceName, L"Consolas", LF_FACESIZE);
  p.fixedFont.reset(CreateFontIndirectW(&fixed));
}

// The window size that shows every line, held within the monitor's work area and centred on owner.
void placeForLines(HWND dialog, HWND text, const Preview& p) {
  TEXTMETRICW tm{};
  int widest = 0;
  {
    const WindowDC dc(text);
    const SelectedObject font(dc.get(), p.fixedFont.get());
    GetTextMetricsW(dc.get(), &tm);
    for (const auto& line : p.lines) {
      SIZE size{};
      GetTextExtentPoint32W(dc.get(), line.c_str(), static_cast<int>(line.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
  }

  // EM_GETMARGINS gives the left margin in the low word and the right in the high word.
  const auto margins = static_cast<DWORD>(SendMessageW(text, EM_GETMARGINS, 0, 0));
  const int edge = 2 * GetSystemMetricsForDpi(SM_CXEDGE, p.dpi);
  // Width: widest line, both inner margins, both sunken edges, a vertical scroll bar and one
  // average character; height: every line, the edges, a horizontal scroll bar and half a line, so
  // 10 lines of 16 pixels need 160 + 8 plus edges and bar.
  const int textWidth = widest + LOWORD(margins) + HIWORD(margins) + edge +
                        GetSystemMetricsForDpi(SM_CXVSCROLL, p.dpi) + tm.tmAveCharWidth;
  const int textHeight = static_cast<int>(p.lines.size()) * tm.tmHeight + edge +
                         GetSystemMetricsForDpi(SM_CYHSCROLL, p.dpi) + tm.tmHeight / 2;
  const int margin = p.scaled(kMargin);
  RECT frame{0, 0, std::max(textWidth, p.scaled(kMinTextWidth)) + 2 * margin,
             textHeight + 3 * margin + p.scaled(kButtonHeight)};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, p.dpi);

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  HWND owner = GetWindow(dialog, GW_OWNER);
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  // A window bigger than the work area is cut to it, and the scroll bars reach the lines left out.
  const int width = std::min<int>(frame.right - frame.left, work.right - work.left);
  const int height = std::min<int>(frame.bottom - frame.top, work.bottom - work.top);
  RECT around = work;
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &around);
  // Since width and height never exceed the work area, the clamp bounds never cross; an owner at
  // the screen edge pushes the dialog back inside.
  const int left = std::clamp<int>((around.left + around.right - width) / 2, work.left, work.right - width);
  const int top = std::clamp<int>((around.top + around.bottom - height) / 2, work.top, work.bottom - height);
  SetWindowPos(dialog, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL initDialog(HWND dialog, Preview& p) {
  // Stored first, so the WM_SIZE messages that placement sends already find the Preview.
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&p));
  p.dpi = GetDpiForWindow(dialog);
  // GetDpiForWindow gives 0 on failure; 96 is used then.
  if (!p.dpi) p.dpi = USER_DEFAULT_SCREEN_DPI;
  makeFonts(p);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND text = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, p.text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE |
                                  ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                              0, 0, 0, 0, dialog, reinterpret_cast<HMENU>(INT_PTR{kPreviewTextId}), instance,
                              nullptr);
  HWND close =
      CreateWindowExW(0, WC_BUTTONW, L"Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0,
                      0, dialog, reinterpret_cast<HMENU>(INT_PTR{kPreviewCloseId}), instance, nullptr);
  // The Preview owns both fonts and outlives the dialog's windows, since the dialog call returns
  // only after they are destroyed.
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(p.fixedFont.get()), FALSE);
  SendMessageW(close, WM_SETFONT, reinterpret_cast<WPARAM>(p.font.get()), FALSE);
  SetWindowSubclass(text, &textProc, 1, 0);
  // Placement measures with the edit's font and margins, so it follows WM_SETFONT.
  placeForLines(dialog, text, p);
  layout(dialog, p);
  // The caret at the first line, nothing selected.
  SetFocus(text);
  SendMessageW(text, EM_SETSEL, 0, 0);
  return FALSE;  // the focus is set
}

INT_PTR CALLBACK dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it, which is why WM_SIZE checks it.
  auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      // lParam carries the Preview that showListing passed to the dialog call.
      return initDialog(dialog, *reinterpret_cast<Preview*>(lParam));
    case WM_SIZE:
      if (p) layout(dialog, *p);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_DESTROY:
      // The parent gets WM_DESTROY before its children are destroyed, so the edit still exists
      // here.
      RemoveWindowSubclass(GetDlgItem(dialog, kPreviewTextId), &textProc, 1);
      return FALSE;
    default:
      return FALSE;
  }
}

void showListing(HWND owner, const wchar_t* title, const std::vector<std::string>& lines) {
  Preview p;
  for (const auto& line : lines) {
    p.lines.push_back(win::toWide(line));
    // A multiline edit breaks its lines at CRLF.
    if (!p.text.empty()) p.text += L"\r\n";
    p.text += p.lines.back();
  }
  const std::vector<DWORD> form = dialogTemplate(title);
  // Runs a modal loop until EndDialog; the Preview and the template stay on this stack throughout.
  DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(form.data()), owner,
                          &dialogProc, reinterpret_cast<LPARAM>(&p));
}

}  // namespace

void showPreviewDialog(HWND owner, const std::vector<std::string>& lines) {
  showListing(owner, L"Halvecor - Preview", lines);
}

void showVerifyDialog(HWND owner, const std::vector<std::string>& lines) {
  showListing(owner, L"Halvecor - Verify Disc", lines);
}

}  // namespace halvecor::win32app

/*
 * Registers a bare window class once per process and creates an unshown top-level window titled
 * "Progress" from it; the destructor destroys that window. With DefWindowProcW as its procedure,
 * the window handles nothing of its own.
 */
#include "win32app/TFrmStatus.h"

namespace halvecor::win32app {

namespace {
constexpr const wchar_t* kClassName = L"TFrmStatus";
}

TFrmStatus::TFrmStatus() {
  // The static initialiser runs once, so when registration fails the atom stays 0 and every
  // construction leaves hwnd_ null.
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
  }();
  if (!atom) return;
  constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, 393, 170};
  AdjustWindowRectEx(&frame, style, FALSE, 0);
  hwnd_ = CreateWindowExW(0, kClassName, L"Progress", style, CW_USEDEFAULT, CW_USEDEFAULT,
                          frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
}

TFrmStatus::~TFrmStatus() {
  if (hwnd_) DestroyWindow(hwnd_);
}

}  // namespace halvecor::win32app

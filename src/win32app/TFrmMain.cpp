// The window's life: its class, creation, the controls of the table, fonts and placement for the
// monitor's DPI, and the dispatch of its messages.
#include "win32app/TFrmMain.h"

#include <commctrl.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "model/WindowModel.h"
#include "util/SystemReason.h"
#include "util/WinText.h"
#include "win32app/FolderGlyph.h"

namespace halvecor::win32app {

namespace {

constexpr const wchar_t* kClassName = L"TFrmMain";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
constexpr int kAppIcon = 1;  // the icon resource of the program

HINSTANCE instance() {
  return GetModuleHandleW(nullptr);
}

}  // namespace

TFrmMain::TFrmMain(Environment env) : env_(std::move(env)) {
  model_ = makeWindowModel(env_, *this);
  static const ATOM atom = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TFrmMain::windowProc;
    wc.hInstance = instance();
    wc.hIcon = LoadIconW(instance(), MAKEINTRESOURCEW(kAppIcon));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc);
  }();
  if (!atom) throw std::runtime_error("Cannot register the main window: " + systemReason(GetLastError()));
  CreateWindowExW(kExStyle, kClassName, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, kFormWidth, kFormHeight,
                  nullptr, nullptr, instance(), this);
  if (!hwnd_) throw std::runtime_error("Cannot create the main window: " + systemReason(GetLastError()));
  taskbarButtonCreated_ = RegisterWindowMessageW(L"TaskbarButtonCreated");

  SetWindowTextW(hwnd_, win::toWide(windowTitle(env_.executable)).c_str());
  model_->FormCreate();
  PostMessageW(hwnd_, WM_STARTUP, 0, 0);
}

TFrmMain::~TFrmMain() {
  if (hwnd_) DestroyWindow(hwnd_);
}

HWND TFrmMain::control(std::string_view name) const {
  const FormControl* row = findFormControl(name);
  return row && hwnd_ ? item(row->id) : nullptr;
}

int TFrmMain::scaled(int designPixels) const {
  return MulDiv(designPixels, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

LRESULT CALLBACK TFrmMain::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TFrmMain* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<TFrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<TFrmMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  const LRESULT result = self->onMessage(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

LRESULT TFrmMain::onMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == taskbarButtonCreated_ && message != 0) {
    onTaskbarButtonCreated();
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      return onCreate();
    case WM_STARTUP:
      WMStartup();
      return 0;
    case WM_COMMAND:
      onCommand(static_cast<ControlId>(LOWORD(wParam)), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_NOTIFY:
      return onNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_CONTEXTMENU:
      onContextMenu(reinterpret_cast<HWND>(wParam), lParam);
      return 0;
    case WM_CTLCOLORSTATIC:
      return onCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                        DefWindowProcW(hwnd_, message, wParam, lParam));
    case WM_SETCURSOR:
      if (!showsWaitCursor()) break;
      applyCursor();
      return TRUE;
    case WM_GETDPISCALEDSIZE: {
      // The size the window takes at the new DPI, its captions measured in the fonts it will have.
      const UINT dpi = static_cast<UINT>(wParam);
      *reinterpret_cast<SIZE*>(lParam) = frameSize(dpi, placement(dpi, makeFonts(dpi)));
      return TRUE;
    }
    case WM_DPICHANGED:
      applyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      onClose();
      return 0;
    case WM_DESTROY:
      // Wakes a message loop that waits for the window to be gone.
      PostMessageW(nullptr, WM_NULL, 0, 0);
      return 0;
    case WM_REFOCUS:
      refocus(static_cast<ControlId>(wParam));
      return 0;
    case WM_QUERYENDSESSION:
      return onQueryEndSession();
    case WM_ENDSESSION:
      onEndSession(wParam != FALSE);
      return 0;
    case WM_ACTIVATE:
      return onActivate(wParam, lParam);
    case WM_SETFOCUS:  // the window itself, restored from its taskbar button for one
    case WM_RESTOREFOCUS:
      restoreFocus();
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

// No exception leaves the window procedure: a failure here makes CreateWindowExW fail instead.
LRESULT TFrmMain::onCreate() {
  try {
    dpi_ = GetDpiForWindow(hwnd_);
    createControls();
    initControls();
    applyDpi(dpi_, nullptr);
    return 0;
  } catch (...) {
    return -1;
  }
}

void TFrmMain::createControls() {
  for (const FormControl& row : formControls()) {
    const WindowClass wc = windowClass(row);
    const DWORD style = WS_CHILD | (row.hidden ? 0 : WS_VISIBLE) | wc.style;
    HWND child =
        CreateWindowExW(wc.exStyle, wc.name, win::toWide(row.caption).c_str(), style, 0, 0, 0, 0, hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), instance(), nullptr);
    if (!child) throw std::runtime_error("Cannot create the control " + std::string(row.name));
  }
  // The panel's frame lies under the controls placed on it.
  SetWindowPos(item(ControlId::br), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  for (ControlId id :
       {ControlId::EdtSource, ControlId::EdtTarget, ControlId::SEdtNumber, ControlId::EdtMaxGB,
        ControlId::BtnSource, ControlId::BtnTarget, ControlId::ProgressBarFile, ControlId::ProgressBarTotal})
    SetWindowSubclass(item(id), &TFrmMain::controlProc, static_cast<UINT_PTR>(id),
                      reinterpret_cast<DWORD_PTR>(this));
}

void TFrmMain::initControls() {
  SendMessageW(item(ControlId::SEdtNumberArrows), UDM_SETRANGE32, kMinImages, kMaxImages);
  SendMessageW(item(ControlId::SedMaxDaysArrows), UDM_SETRANGE32, kMinImages, kMaxImages);
  // The capacity's arrows step by a tenth: the window handles each step (UDN_DELTAPOS).
  SendMessageW(item(ControlId::EdtMaxGBArrows), UDM_SETRANGE32, 0, 1000);
  SendMessageW(item(ControlId::EdtMaxGBArrows), UDM_SETPOS32, 0, 500);
  for (ControlId bar : {ControlId::ProgressBarFile, ControlId::ProgressBarTotal}) {
    SendMessageW(item(bar), PBM_SETRANGE32, 0, 100);
    SendMessageW(item(bar), PBM_SETPOS, 0, 0);
  }
  int parts[] = {-1};
  SendMessageW(item(ControlId::StatusBar), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));

  for (const FormControl& row : formControls()) {
    if (row.items.empty()) continue;
    for (const ListItem& listItem : row.items)
      SendMessageW(item(row.id), CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(win::toWide(listItem.caption).c_str()));
    SendMessageW(item(row.id), CB_SETCURSEL, 0, 0);
  }

  // The date picker shows "mm/dd/yyyy" in the user's own order and separator.
  HWND picker = item(ControlId::MonthCalendar);
  std::wstring sep = L"'" + win::toWide(env_.locale.dateSeparator) + L"'";
  std::wstring picture =
      env_.locale.dateOrder == DateOrder::DayMonthYear   ? L"dd" + sep + L"MM" + sep + L"yyyy"
      : env_.locale.dateOrder == DateOrder::YearMonthDay ? L"yyyy" + sep + L"MM" + sep + L"dd"
                                                         : L"MM" + sep + L"dd" + sep + L"yyyy";
  SendMessageW(picker, DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(picture.c_str()));

  for (const FormMenu& menu : formMenus()) {
    MenuHandle& handle = menu.owner == ControlId::DvdDefault ? pmuDvdDefault_ : pmuBluRayDefault_;
    handle.reset(CreatePopupMenu());
    for (const MenuItemRow& entry : menu.items)
      AppendMenuW(handle.get(), MF_STRING, static_cast<UINT_PTR>(entry.id),
                  win::toWide(entry.caption).c_str());
  }

  readOnlyBrush_ = GetSysColorBrush(COLOR_3DLIGHT);
}

LOGFONTW systemMessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    metrics.lfMessageFont.lfHeight =
        MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(GetDpiForSystem()));
  }
  return metrics.lfMessageFont;
}

// The message font on every control (a control without one draws the bold System font); LblStatus in
// bold at 10 points.
TFrmMain::Fonts TFrmMain::makeFonts(UINT dpi) const {
  const LOGFONTW message = env_.messageFont(dpi);
  LOGFONTW bold = message;
  bold.lfHeight = -MulDiv(10, static_cast<int>(dpi), 72);
  bold.lfWeight = FW_BOLD;
  return {FontHandle(CreateFontIndirectW(&message)), FontHandle(CreateFontIndirectW(&bold))};
}

void TFrmMain::applyDpi(UINT dpi, const RECT* suggested) {
  dpi_ = dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
  // The controls hold the old fonts and icon until they are given the new ones.
  const Fonts oldFonts = std::move(fonts_);
  const IconHandle oldIcon = std::move(folderIcon_);
  fonts_ = makeFonts(dpi_);
  for (const FormControl& row : formControls()) {
    HFONT font = row.heading ? fonts_.status.get() : fonts_.message.get();
    SendMessageW(item(row.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  folderIcon_ = makeFolderIcon(scaled(16));
  for (ControlId browse : {ControlId::BtnSource, ControlId::BtnTarget}) {
    if (folderIcon_) {
      SendMessageW(item(browse), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(folderIcon_.get()));
    } else {
      SetWindowLongPtrW(item(browse), GWL_STYLE, GetWindowLongPtrW(item(browse), GWL_STYLE) & ~BS_ICON);
      SetWindowTextW(item(browse), L"...");
    }
  }
  const FormPlacement placed = placement(dpi_, fonts_);
  placeControls(placed);

  // Windows suggests the size it asked for with WM_GETDPISCALEDSIZE, which is this one; where it
  // did not ask, the client area is still the one the controls were placed in.
  const SIZE frame = frameSize(dpi_, placed);
  if (suggested) {
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    SetWindowPos(hwnd_, nullptr, work.left + (work.right - work.left - frame.cx) / 2,
                 work.top + (work.bottom - work.top - frame.cy) / 2, frame.cx, frame.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The frame drawn can differ from the one computed for the DPI (a system whose caption metrics lag
  // the change): the client area is what the controls were placed in, so the frame gives way.
  RECT client{};
  GetClientRect(hwnd_, &client);
  const int dx = placed.clientWidth - client.right;
  const int dy = placed.clientHeight - client.bottom;
  if (dx || dy) {
    RECT at{};
    GetWindowRect(hwnd_, &at);
    SetWindowPos(hwnd_, nullptr, 0, 0, at.right - at.left + dx, at.bottom - at.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The controls were given fonts without redrawing: each repaints, and what lies under them.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

FormPlacement TFrmMain::placement(UINT dpi, const Fonts& fonts) const {
  const auto table = formControls();
  std::vector<int> needs(table.size(), 0);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& row = table[i];
    if (row.hidden) continue;
    HFONT font = row.heading ? fonts.status.get() : fonts.message.get();
    needs[i] = captionWidth(item(row.id), row, font, dpi);
  }
  return placeForm(static_cast<int>(dpi), needs);
}

void TFrmMain::placeControls(const FormPlacement& placed) {
  const auto table = formControls();
  HWND buddy = nullptr;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& row = table[i];
    HWND child = item(row.id);
    if (row.kind == ControlKind::Arrows) {
      // The arrows sit inside the right edge of the edit before them.
      SendMessageW(child, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
      continue;
    }
    const PixelRect& r = placed.rects[i];
    // A combo box's height is that of its list dropped down.
    const int height = row.droppedHeight ? scaled(row.droppedHeight) : r.bottom - r.top;
    SetWindowPos(child, nullptr, r.left, r.top, r.width(), height, SWP_NOZORDER | SWP_NOACTIVATE);
    buddy = child;
  }
}

SIZE TFrmMain::frameSize(UINT dpi, const FormPlacement& placed) const {
  RECT frame{0, 0, placed.clientWidth, placed.clientHeight};
  AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

}  // namespace halvecor::win32app

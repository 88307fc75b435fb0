#pragma once

#include <windows.h>

#include <span>
#include <string_view>

namespace halvecor::win32app {

// One id per control and menu item, named as the window's controls are named. The ids stay clear of
// IDOK and IDCANCEL, which the dialog keys (Enter, Esc) send.
enum class ControlId : int {
  br = 100,
  LblStatus,
  LblStartingDate,
  MonthCalendar,
  EdtMB,
  Label3,
  BtnSource,
  EdtSource,
  Label4,
  BtnTarget,
  EdtTarget,
  Label2,
  SEdtNumber,
  SEdtNumberArrows,
  LblImageSpace,
  CbxDelete,
  DvdDefault,
  Label5,
  EdtMaxGB,
  EdtMaxGBArrows,
  BluRayDefault,
  CbxMonthBreak,
  CbxMakeInfFiles,
  CbxMakeChecksumFiles,
  BtnStart,
  BtnCancel,
  BtnExit,
  BtnMakeInf,
  BtnPreview,
  BtnVerify,
  Label13,
  CbxFileType,
  CbxLimitDays,
  SedMaxDays,
  SedMaxDaysArrows,
  LblLimitDays,
  Label6,
  ProgressBarFile,
  Label7,
  ProgressBarTotal,
  StatusBar,
  // The items of the two pop-up menus.
  SetDefaultDVD = 200,
  ResetTodefaultDVD,
  Cancel1,
  SetDefaultBluRay,
  ResetToDefaultBluRay,
  MenuItem2,
};

// Where a control's rectangle is measured from.
enum class Origin { Window, Panel };

// One control of the main window: its class, caption, style and design placement (pixels at 96 dots
// per inch). The rows are created in table order, which is also the tab order.
struct ControlRow {
  ControlId id;
  std::string_view name;
  const wchar_t* className;
  const wchar_t* caption;
  int left, top, width, height;
  DWORD style;  // beyond WS_CHILD; WS_VISIBLE unless hidden
  DWORD exStyle = 0;
  Origin origin = Origin::Panel;
  bool hidden = false;
};

// The main window's controls.
std::span<const ControlRow> controlTable();
// The design's client area and the panel br's top-left corner.
inline constexpr int kClientWidth = 391;
inline constexpr int kClientHeight = 490;
inline constexpr POINT kPanelOrigin{17, 79};

// The row of a control; nullptr for an unknown name.
const ControlRow* findControl(std::string_view name);

}  // namespace halvecor::win32app

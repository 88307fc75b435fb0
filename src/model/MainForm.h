#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace halvecor {

// The main window's form, described once for every window that builds it: each control's name,
// kind, caption, design rectangle and whether it shows, the items of its list or pop-up menu, and
// which state enables it. The rows are in tab order (and in the order a window creates them). What
// one toolkit needs and the other does without is a column of the row, never a second table.

// One number per control and menu item, named as the window's controls are named (a Win32 window
// takes them as its control ids). They stay clear of IDOK and IDCANCEL, which Enter and Esc send.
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

enum class ControlKind {
  Panel,         // the sunken frame br that holds most controls
  Label,         // a caption without an accelerator
  DatePicker,    // a day with a drop-down calendar
  Edit,          // a line of text
  ReadOnlyEdit,  // a line of text the operator reads only; not a tab stop
  BrowseButton,  // the folder glyph that opens the folder browser; not a tab stop
  CountEdit,     // a whole number within kMinImages..kMaxImages
  CapacityEdit,  // gigabytes within kMinGbPerImage..kMaxGbPerImage
  Arrows,        // the up-down arrows of the edit before them (a toolkit whose spin box has its own
                 // arrows builds nothing for this row)
  CheckBox,      // its caption left of the box
  Button,
  ComboBox,  // a drop-down list of items
  ProgressBar,
  StatusBar,
};

// Where a control's rectangle is measured from: the window's client area, or the panel br (whose
// children a toolkit with nested widgets places inside it).
enum class Origin { Window, Panel };

enum class Align { Left, Right, Centre };

// Which state of the window enables a control.
enum class Availability {
  Kept,           // never changed: labels, bars, Make Inf Only (usable during a run)
  Idle,           // enabled while the window is idle
  IdleNoCommand,  // idle, and no command still unwinding (Start, Preview, Verify Disc)
  Busy,           // enabled while busy (Cancel)
  IdleDeletable,  // idle, and the target allows "Delete Old Files First"
};

// An item of a drop-down list: the text it shows and the value it stands for.
struct ListItem {
  std::string_view caption;
  std::string_view value;
};

// Design pixels, at 96 dots per inch.
struct DesignRect {
  int left, top, width, height;
};

struct FormControl {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  std::string_view caption;  // UTF-8; "&" marks the accelerator of a button
  DesignRect rect;
  Origin origin = Origin::Panel;
  Availability availability = Availability::Kept;
  bool hidden = false;  // hidden for the program's life
  Align align = Align::Left;
  // LblStatus's emphasis: bold at 10 points.
  bool heading = false;
  // The caption may take more width than designed where the font at hand runs wider: a toolkit that
  // widens by its widgets' own size hints widens these rows to the right. (The Win32 window measures
  // every label and check box and widens it by its alignment: model/FormLayout.h.)
  bool fitsCaption = false;
  // The row spans the window and widens with it where a caption makes the window wider.
  bool stretches = false;
  // A combo box's height with its list dropped down (a Win32 window sizes the box so).
  int droppedHeight = 0;
  std::span<const ListItem> items = {};  // a combo box's items
};

// A pop-up menu of a control, opened by a right click on it.
struct MenuItemRow {
  ControlId id;
  std::string_view name;
  std::string_view caption;
};
struct FormMenu {
  std::string_view name;
  ControlId owner;
  std::span<const MenuItemRow> items;
};

// The design's client area.
inline constexpr int kFormWidth = 391;
inline constexpr int kFormHeight = 490;

// The controls, in tab order.
std::span<const FormControl> formControls();
std::span<const FormMenu> formMenus();
// The row of a control; nullptr for an unknown name or id.
const FormControl* findFormControl(std::string_view name);
const FormControl* findFormControl(ControlId id);
// The panel br's top-left corner in the client area, where rows of Origin::Panel are measured from.
DesignRect panelRect();

// Whether a control of the kind takes the focus with Tab.
bool isTabStop(ControlKind kind);
// The names of the tab stops, in the order Tab walks them (hidden ones included).
std::vector<std::string_view> tabOrder();
// The accelerator of a caption, in lower case ('x' for "E&xit"); 0 for none.
char accelerator(std::string_view caption);

// The state the enabled controls follow.
struct FormState {
  bool busy = false;
  bool commandRunning = false;  // a Start or Verify Disc still unwinding (RunState::RunActive)
  bool deleteEnabled = false;   // JobParameters::DeleteEnabled
};
struct ControlEnabled {
  const FormControl* control;
  bool enabled;
};
// Whether the state enables a control of that availability (Kept: whether it is enabled at all).
bool isEnabled(Availability availability, const FormState& state);
// Every control whose availability is not Kept, in table order, with whether the state enables it.
std::vector<ControlEnabled> enabledStates(const FormState& state);

}  // namespace halvecor

/*
 * Describes the main form as one constant table of rows, each giving a control's id, name, kind,
 * caption, design rectangle, origin and availability, built at compile time by small helpers that
 * each set one flag. Lookups by name or id, the panel's rectangle, tab order, accelerators and
 * enabled states all read that same table. A row's place in it therefore decides tab order and
 * stacking. The popup menus of the two default buttons are kept alongside, each tied to the id of
 * its button.
 */
#include "model/MainForm.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace halvecor {

namespace {

using K = ControlKind;
using A = Availability;
constexpr auto W = Origin::Window;
// params marks a row whose rectangle is measured from the panel's corner; W marks one measured
// from the window's client area.
constexpr auto params = Origin::Panel;

// The second text of each item is the bare extension; the first adds its description for the list.
constexpr std::array kFileTypes{ListItem{".au  (mu-Law Files)", ".au"},
                                ListItem{".wav  (Wave Files)", ".wav"}};

// Availability defaults to Kept, which isEnabled answers with true and enabledStates leaves out
// altogether.
constexpr FormControl row(ControlId id, std::string_view name, ControlKind kind, std::string_view caption,
                          DesignRect rect, Origin origin, Availability availability = A::Kept) {
  return FormControl{id, name, kind, caption, rect, origin, availability};
}
// Each helper takes its row by value and returns the changed copy, so they nest inside a constant
// expression, as in spanning(aligned(row(...), Align::Centre)).
constexpr FormControl aligned(FormControl c, Align align) {
  c.align = align;
  return c;
}
constexpr FormControl fitted(FormControl c) {
  c.fitsCaption = true;
  return c;
}
constexpr FormControl spanning(FormControl c) {
  c.stretches = true;
  return c;
}
constexpr FormControl hidden(FormControl c) {
  c.hidden = true;
  return c;
}

using C = ControlId;

// Where the captions of the design were clipped or overlapped in the system's message font, the label
// takes the full width left of its box and is right-aligned (Label2, Label5), or the width of the
// window and is centred (LblStatus, Label6, Label7).
constexpr std::array<FormControl, 41> makeTable() {
  // The status row is built apart because heading has no helper of its own.
  FormControl status =
      spanning(aligned(row(C::LblStatus, "LblStatus", K::Label, "", {10, 5, 371, 18}, W), Align::Centre));
  status.heading = true;
  // The combo box's dropped height and items have no helper either, so its row is also finished
  // before the list.
  FormControl fileType =
      hidden(row(C::CbxFileType, "CbxFileType", K::ComboBox, "", {114, 332, 121, 22}, params));
  fileType.droppedHeight = 100;
  fileType.items = kFileTypes;
  // This order is also the tab order, and a row placed later lies over an earlier one.
  return {
      // The panel is first, so it lies under the controls placed on it.
      spanning(row(C::br, "br", K::Panel, "", {17, 79, 357, 302}, W)),
      status,
      row(C::LblStartingDate, "LblStartingDate", K::Label, "Starting Date", {18, 27, 327, 17}, W),
      row(C::MonthCalendar, "MonthCalendar", K::DatePicker, "", {14, 51, 93, 22}, W, A::Idle),
      spanning(row(C::EdtMB, "EdtMB", K::ReadOnlyEdit, "", {113, 51, 258, 22}, W)),
      fitted(row(C::Label3, "Label3", K::Label, "Source  - (where to copy the files from)", {12, 7, 220, 14},
                 params)),
      row(C::BtnSource, "BtnSource", K::BrowseButton, "", {12, 27, 23, 22}, params, A::Idle),
      row(C::EdtSource, "EdtSource", K::Edit, "EdtSource", {52, 31, 201, 22}, params, A::Idle),
      fitted(row(C::Label4, "Label4", K::Label, "Target  - Where to create the DVD image", {12, 55, 220, 14},
                 params)),
      row(C::BtnTarget, "BtnTarget", K::BrowseButton, "", {12, 72, 23, 22}, params, A::Idle),
      row(C::EdtTarget, "EdtTarget", K::Edit, "EdtTarget", {52, 72, 201, 22}, params, A::Idle),
      aligned(row(C::Label2, "Label2", K::Label, "Number of images to make", {10, 109, 136, 14}, params),
              Align::Right),
      row(C::SEdtNumber, "SEdtNumber", K::CountEdit, "1", {150, 105, 45, 22}, params, A::Idle),
      row(C::SEdtNumberArrows, "SEdtNumberArrows", K::Arrows, "", {0, 0, 0, 0}, params, A::Idle),
      fitted(row(C::LblImageSpace, "LblImageSpace", K::Label, "0 GB", {200, 109, 80, 14}, params)),
      fitted(row(C::CbxDelete, "CbxDelete", K::CheckBox, "Delete Old Files First", {43, 132, 140, 17}, params,
                 A::IdleDeletable)),
      row(C::DvdDefault, "DvdDefault", K::Button, "DVD Default", {210, 145, 100, 20}, params, A::Idle),
      aligned(row(C::Label5, "Label5", K::Label, "Maximun GB per image", {10, 160, 136, 14}, params),
              Align::Right),
      row(C::EdtMaxGB, "EdtMaxGB", K::CapacityEdit, "4.3", {150, 155, 52, 22}, params, A::Idle),
      row(C::EdtMaxGBArrows, "EdtMaxGBArrows", K::Arrows, "", {0, 0, 0, 0}, params, A::Idle),
      row(C::BluRayDefault, "BluRayDefault", K::Button, "Blu-Ray Default", {210, 166, 100, 20}, params,
          A::Idle),
      fitted(row(C::CbxMonthBreak, "CbxMonthBreak", K::CheckBox, "Break at End of Month", {44, 183, 140, 17},
                 params, A::Idle)),
      fitted(row(C::CbxMakeInfFiles, "CbxMakeInfFiles", K::CheckBox, "Make autorun.inf file",
                 {44, 202, 140, 17}, params, A::Idle)),
      fitted(row(C::CbxMakeChecksumFiles, "CbxMakeChecksumFiles", K::CheckBox, "Make checksum files",
                 {44, 221, 140, 17}, params, A::Idle)),
      row(C::BtnStart, "BtnStart", K::Button, "&Start", {57, 243, 74, 25}, params, A::IdleNoCommand),
      row(C::BtnCancel, "BtnCancel", K::Button, "&Cancel", {142, 243, 75, 25}, params, A::Busy),
      row(C::BtnExit, "BtnExit", K::Button, "E&xit", {226, 243, 75, 25}, params, A::Idle),
      row(C::BtnMakeInf, "BtnMakeInf", K::Button, "Make Inf Only", {34, 273, 110, 22}, params),
      row(C::BtnPreview, "BtnPreview", K::Button, "&Preview", {152, 273, 74, 22}, params, A::IdleNoCommand),
      row(C::BtnVerify, "BtnVerify", K::Button, "&Verify Disc...", {234, 273, 90, 22}, params,
          A::IdleNoCommand),
      hidden(row(C::Label13, "Label13", K::Label, "File extension", {42, 337, 66, 14}, params)),
      fileType,
      hidden(row(C::CbxLimitDays, "CbxLimitDays", K::CheckBox, "Limit to ", {101, 361, 56, 17}, params,
                 A::Idle)),
      hidden(row(C::SedMaxDays, "SedMaxDays", K::CountEdit, "1", {163, 356, 37, 22}, params, A::Idle)),
      hidden(row(C::SedMaxDaysArrows, "SedMaxDaysArrows", K::Arrows, "", {0, 0, 0, 0}, params, A::Idle)),
      hidden(row(C::LblLimitDays, "LblLimitDays", K::Label, "days per image", {205, 360, 74, 14}, params)),
      spanning(
          aligned(row(C::Label6, "Label6", K::Label, "File Progress", {16, 388, 358, 16}, W), Align::Centre)),
      spanning(row(C::ProgressBarFile, "ProgressBarFile", K::ProgressBar, "0%", {16, 404, 358, 17}, W)),
      spanning(aligned(
          row(C::Label7, "Label7", K::Label, "Total Progress (currrent image)", {16, 427, 358, 16}, W),
          Align::Centre)),
      spanning(row(C::ProgressBarTotal, "ProgressBarTotal", K::ProgressBar, "0%", {16, 445, 358, 17}, W)),
      spanning(row(C::StatusBar, "StatusBar", K::StatusBar, "", {0, 469, kFormWidth, 21}, W)),
  };
}

// Built once at compile time; every pointer and span handed out below points into this array.
constexpr std::array<FormControl, 41> kTable = makeTable();

constexpr std::array kDvdMenu{
    MenuItemRow{C::SetDefaultDVD, "SetDefaultDVD", "Set &New Default DVD Size"},
    MenuItemRow{C::ResetTodefaultDVD, "ResetTodefaultDVD", "&Reset to Default"},
    MenuItemRow{C::Cancel1, "Cancel1", "&Cancel"},
};
constexpr std::array kBluRayMenu{
    MenuItemRow{C::SetDefaultBluRay, "SetDefaultBluRay", "Set &New Default Blu-ray size"},
    MenuItemRow{C::ResetToDefaultBluRay, "ResetToDefaultBluRay", "&Reset to Default"},
    MenuItemRow{C::MenuItem2, "MenuItem2", "&Cancel"},
};
// Each menu names the control id of the button it belongs to.
const std::array kMenus{
    FormMenu{"PmuDvdDefault", C::DvdDefault, kDvdMenu},
    FormMenu{"PmuBluRayDefault", C::BluRayDefault, kBluRayMenu},
};

}  // namespace

// The span covers a static array, so it stays valid for the program's life.
std::span<const FormControl> formControls() {
  return kTable;
}

std::span<const FormMenu> formMenus() {
  return kMenus;
}

// The first row with that name wins; nullptr when no row has it.
const FormControl* findFormControl(std::string_view name) {
  const auto it =
      std::find_if(kTable.begin(), kTable.end(), [&](const FormControl& c) { return c.name == name; });
  return it == kTable.end() ? nullptr : &*it;
}

const FormControl* findFormControl(ControlId id) {
  const auto it =
      std::find_if(kTable.begin(), kTable.end(), [&](const FormControl& c) { return c.id == id; });
  return it == kTable.end() ? nullptr : &*it;
}

// The br row is in kTable, so the lookup finds it.
DesignRect panelRect() {
  return findFormControl(ControlId::br)->rect;
}

// Only kinds the user types into, picks from or presses are stops; labels, browse buttons, spin
// arrows, read-only edits and bars are passed over.
bool isTabStop(ControlKind kind) {
  switch (kind) {
    case K::DatePicker:
    case K::Edit:
    case K::CountEdit:
    case K::CapacityEdit:
    case K::CheckBox:
    case K::Button:
    case K::ComboBox:
      return true;
    case K::Panel:
    case K::Label:
    case K::ReadOnlyEdit:
    case K::BrowseButton:
    case K::Arrows:
    case K::ProgressBar:
    case K::StatusBar:
      break;
  }
  return false;
}

// Hidden rows are not skipped, since only the kind is tested: CbxFileType, CbxLimitDays and
// SedMaxDays are in the list, while BtnSource is not.
std::vector<std::string_view> tabOrder() {
  std::vector<std::string_view> names;
  for (const FormControl& c : kTable)
    if (isTabStop(c.kind)) names.push_back(c.name);
  return names;
}

// Returns the lower-cased letter after the first single '&': "E&xit" gives 'x', "&Start" gives
// 's'. "A&&B" gives 0, and so does a trailing '&', since the loop stops one short of the end.
char accelerator(std::string_view caption) {
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&')
      return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    ++i;  // "&&" is an ampersand shown as it is
  }
  return 0;
}

// Kept leaves the switch and falls through to true.
bool isEnabled(Availability availability, const FormState& state) {
  const bool idle = !state.busy;
  switch (availability) {
    case A::Kept:
      break;
    case A::Idle:
      return idle;
    case A::IdleNoCommand:
      return idle && !state.commandRunning;
    case A::Busy:
      return !idle;
    case A::IdleDeletable:
      return idle && state.deleteEnabled;
  }
  return true;
}

// Kept rows are left out, so only controls whose state can change are listed. For example, with
// busy set, BtnCancel (Busy) is enabled and every Idle row is disabled.
std::vector<ControlEnabled> enabledStates(const FormState& state) {
  std::vector<ControlEnabled> states;
  for (const FormControl& c : kTable)
    if (c.availability != A::Kept) states.push_back({&c, isEnabled(c.availability, state)});
  return states;
}

}  // namespace halvecor

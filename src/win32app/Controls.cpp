#include "win32app/Controls.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>

namespace halvecor::win32app {

namespace {

constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// The caption stands left of the box.
constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | BS_LEFTTEXT | WS_TABSTOP;
constexpr DWORD kArrows = UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kSunken = WS_EX_CLIENTEDGE;
constexpr auto W = Origin::Window;

// Where the captions of the design were clipped or overlapped in the system's message font, the label
// takes the full width left of its box and is right-aligned (Label2, Label5), or the width of the
// window and is centred (LblStatus, Label6, Label7).
const std::array kTable{
    // The panel paints its face under the controls on it (it is last in the z-order and clips them out).
    ControlRow{ControlId::br, "br", WC_STATICW, L"", 17, 79, 357, 302, SS_LEFT | SS_SUNKEN | WS_CLIPSIBLINGS,
               0, W},
    ControlRow{ControlId::LblStatus, "LblStatus", WC_STATICW, L"", 10, 5, 371, 18, SS_CENTER | SS_NOPREFIX, 0,
               W},
    ControlRow{ControlId::LblStartingDate, "LblStartingDate", WC_STATICW, L"Starting Date", 18, 27, 327, 17,
               kLabel, 0, W},
    ControlRow{ControlId::MonthCalendar, "MonthCalendar", DATETIMEPICK_CLASSW, L"", 14, 51, 93, 22,
               DTS_SHORTDATEFORMAT | WS_TABSTOP, 0, W},
    ControlRow{ControlId::EdtMB, "EdtMB", WC_EDITW, L"", 113, 51, 258, 22, ES_AUTOHSCROLL | ES_READONLY,
               kSunken, W},
    ControlRow{ControlId::Label3, "Label3", WC_STATICW, L"Source  - (where to copy the files from)", 12, 7,
               220, 14, kLabel},
    ControlRow{ControlId::BtnSource, "BtnSource", WC_BUTTONW, L"", 12, 27, 23, 22, BS_PUSHBUTTON | BS_ICON},
    ControlRow{ControlId::EdtSource, "EdtSource", WC_EDITW, L"EdtSource", 52, 31, 201, 22, kEdit, kSunken},
    ControlRow{ControlId::Label4, "Label4", WC_STATICW, L"Target  - Where to create the DVD image", 12, 55,
               220, 14, kLabel},
    ControlRow{ControlId::BtnTarget, "BtnTarget", WC_BUTTONW, L"", 12, 72, 23, 22, BS_PUSHBUTTON | BS_ICON},
    ControlRow{ControlId::EdtTarget, "EdtTarget", WC_EDITW, L"EdtTarget", 52, 72, 201, 22, kEdit, kSunken},
    ControlRow{ControlId::Label2, "Label2", WC_STATICW, L"Number of images to make", 10, 109, 136, 14,
               SS_RIGHT | SS_NOPREFIX},
    ControlRow{ControlId::SEdtNumber, "SEdtNumber", WC_EDITW, L"1", 150, 105, 45, 22, kEdit | ES_NUMBER,
               kSunken},
    ControlRow{ControlId::SEdtNumberArrows, "SEdtNumberArrows", UPDOWN_CLASSW, L"", 0, 0, 0, 0,
               kArrows | UDS_SETBUDDYINT},
    ControlRow{ControlId::LblImageSpace, "LblImageSpace", WC_STATICW, L"0 GB", 200, 109, 80, 14, kLabel},
    ControlRow{ControlId::CbxDelete, "CbxDelete", WC_BUTTONW, L"Delete Old Files First", 43, 132, 140, 17,
               kCheckBox},
    ControlRow{ControlId::DvdDefault, "DvdDefault", WC_BUTTONW, L"DVD Default", 210, 145, 100, 20, kButton},
    ControlRow{ControlId::Label5, "Label5", WC_STATICW, L"Maximun GB per image", 10, 160, 136, 14,
               SS_RIGHT | SS_NOPREFIX},
    ControlRow{ControlId::EdtMaxGB, "EdtMaxGB", WC_EDITW, L"4.3", 150, 155, 52, 22, kEdit, kSunken},
    ControlRow{ControlId::EdtMaxGBArrows, "EdtMaxGBArrows", UPDOWN_CLASSW, L"", 0, 0, 0, 0, kArrows},
    ControlRow{ControlId::BluRayDefault, "BluRayDefault", WC_BUTTONW, L"Blu-Ray Default", 210, 166, 100, 20,
               kButton},
    ControlRow{ControlId::CbxMonthBreak, "CbxMonthBreak", WC_BUTTONW, L"Break at End of Month", 44, 183, 140,
               17, kCheckBox},
    ControlRow{ControlId::CbxMakeInfFiles, "CbxMakeInfFiles", WC_BUTTONW, L"Make autorun.inf file", 44, 202,
               140, 17, kCheckBox},
    ControlRow{ControlId::CbxMakeChecksumFiles, "CbxMakeChecksumFiles", WC_BUTTONW, L"Make checksum files",
               44, 221, 140, 17, kCheckBox},
    ControlRow{ControlId::BtnStart, "BtnStart", WC_BUTTONW, L"&Start", 57, 243, 74, 25, kButton},
    ControlRow{ControlId::BtnCancel, "BtnCancel", WC_BUTTONW, L"&Cancel", 142, 243, 75, 25,
               kButton | WS_DISABLED},
    ControlRow{ControlId::BtnExit, "BtnExit", WC_BUTTONW, L"E&xit", 226, 243, 75, 25, kButton},
    ControlRow{ControlId::BtnMakeInf, "BtnMakeInf", WC_BUTTONW, L"Make Inf Only", 34, 273, 110, 22, kButton},
    ControlRow{ControlId::BtnPreview, "BtnPreview", WC_BUTTONW, L"&Preview", 152, 273, 74, 22, kButton},
    ControlRow{ControlId::BtnVerify, "BtnVerify", WC_BUTTONW, L"&Verify Disc...", 234, 273, 90, 22, kButton},
    ControlRow{ControlId::Label13, "Label13", WC_STATICW, L"File extension", 42, 337, 66, 14, kLabel, 0,
               Origin::Panel, true},
    ControlRow{ControlId::CbxFileType, "CbxFileType", WC_COMBOBOXW, L"", 114, 332, 121, 100,
               CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, Origin::Panel, true},
    ControlRow{ControlId::CbxLimitDays, "CbxLimitDays", WC_BUTTONW, L"Limit to ", 101, 361, 56, 17, kCheckBox,
               0, Origin::Panel, true},
    ControlRow{ControlId::SedMaxDays, "SedMaxDays", WC_EDITW, L"1", 163, 356, 37, 22, kEdit | ES_NUMBER,
               kSunken, Origin::Panel, true},
    ControlRow{ControlId::SedMaxDaysArrows, "SedMaxDaysArrows", UPDOWN_CLASSW, L"", 0, 0, 0, 0,
               kArrows | UDS_SETBUDDYINT, 0, Origin::Panel, true},
    ControlRow{ControlId::LblLimitDays, "LblLimitDays", WC_STATICW, L"days per image", 205, 360, 74, 14,
               kLabel, 0, Origin::Panel, true},
    ControlRow{ControlId::Label6, "Label6", WC_STATICW, L"File Progress", 16, 388, 358, 16,
               SS_CENTER | SS_NOPREFIX, 0, W},
    ControlRow{ControlId::ProgressBarFile, "ProgressBarFile", PROGRESS_CLASSW, L"0%", 16, 404, 358, 17,
               PBS_SMOOTH, 0, W},
    ControlRow{ControlId::Label7, "Label7", WC_STATICW, L"Total Progress (currrent image)", 16, 427, 358, 16,
               SS_CENTER | SS_NOPREFIX, 0, W},
    ControlRow{ControlId::ProgressBarTotal, "ProgressBarTotal", PROGRESS_CLASSW, L"0%", 16, 445, 358, 17,
               PBS_SMOOTH, 0, W},
    ControlRow{ControlId::StatusBar, "StatusBar", STATUSCLASSNAMEW, L"", 0, 469, 391, 21,
               CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, W},
};

}  // namespace

std::span<const ControlRow> controlTable() {
  return kTable;
}

const ControlRow* findControl(std::string_view name) {
  const auto it =
      std::find_if(kTable.begin(), kTable.end(), [&](const ControlRow& r) { return r.name == name; });
  return it == kTable.end() ? nullptr : &*it;
}

}  // namespace halvecor::win32app

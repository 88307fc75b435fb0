#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace halvecor::win32app {

// The ids of the preview's controls: the text and the Close button.
inline constexpr int kPreviewTextId = 100;
inline constexpr int kPreviewCloseId = IDOK;

// The preview of a run, a modal dialog "Halvecor - Preview" over owner: the plan's lines (UTF-8) in a
// fixed-width, read-only text the operator can select and copy (Ctrl+A, Ctrl+C), the way the run would
// end as the last line. It opens sized to its lines within the owner's monitor; Close, Enter and
// Escape close it.
void showPreviewDialog(HWND owner, const std::vector<std::string>& lines);
// The result of a disc check in the same kind of dialog, "Halvecor - Verify Disc": each disc's verdict,
// and whether every disc is whole as the last line.
void showVerifyDialog(HWND owner, const std::vector<std::string>& lines);

}  // namespace halvecor::win32app

#pragma once

#include <cstdint>
#include <vector>

#include "win32app/GuiHandles.h"

namespace halvecor::win32app {

// The browse buttons' glyph, a closed folder, drawn here at any size: the system's stock folder icon
// is not a folder everywhere (under Wine it draws as a document).

// Its pixels, size by size, rows from the top, each 0xAARRGGBB (alpha 0: transparent).
std::vector<std::uint32_t> folderGlyphPixels(int size);

// The glyph as an icon of size by size pixels; empty when the system refuses one.
IconHandle makeFolderIcon(int size);

}  // namespace halvecor::win32app

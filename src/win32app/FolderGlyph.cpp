/*
 * Draws a closed folder into a square of ARGB pixels and wraps them in a Windows icon. The shape
 * is laid out on a 16-pixel grid and scaled: a tab above a body, each outlined with a line that
 * widens with the size, and the body's top rows lighter. makeFolderIcon copies the pixels into a
 * 32-bit top-down DIB section and pairs it with a monochrome mask.
 */
#include "win32app/FolderGlyph.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace halvecor::win32app {

namespace {

// Each colour has full alpha; pixels left at 0 stay transparent.
constexpr std::uint32_t kOutline = 0xFF8C5F0A;
constexpr std::uint32_t kTab = 0xFFE6B43C;
constexpr std::uint32_t kFace = 0xFFF5CD5F;
constexpr std::uint32_t kLight = 0xFFFCE496;

// A rectangle of the 16-pixel design, in pixels of the glyph's size.
struct Box {
  int left, top, right, bottom;
  Box(double scale, int l, int t, int r, int b)
      : left(static_cast<int>(std::lround(l * scale))),
        top(static_cast<int>(std::lround(t * scale))),
        right(static_cast<int>(std::lround(r * scale))),
        bottom(static_cast<int>(std::lround(b * scale))) {}
  bool holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

}  // namespace

std::vector<std::uint32_t> folderGlyphPixels(int size) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  const double scale = size / 16.0;
  // The outline is one design pixel wide but at least one real pixel: size 16 gives 1, size 24
  // gives lround(1.5) = 2.
  const int line = std::max(1, static_cast<int>(std::lround(scale)));
  const Box tab(scale, 1, 2, 7, 5);
  const Box body(scale, 1, 4, 15, 14);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t& p =
          pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)];
      // The body is tested first, so it wins on design row 4 where it overlaps the tab; the tab
      // draws no bottom outline, and the body's top edge closes it.
      if (body.holds(x, y)) {
        const bool edge =
            x < body.left + line || x >= body.right - line || y < body.top + line || y >= body.bottom - line;
        // At size 16 the body spans rows 4 to 13: row 4 is outline, rows 5 and 6 (below 4 + 1 + 2)
        // are light, and the rest is face.
        p = edge ? kOutline : y < body.top + line + 2 * line ? kLight : kFace;
      } else if (tab.holds(x, y)) {
        const bool edge = x < tab.left + line || x >= tab.right - line || y < tab.top + line;
        p = edge ? kOutline : kTab;
      }
    }
  }
  return pixels;
}

IconHandle makeFolderIcon(int size) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;  // rows from the top
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const BitmapHandle color(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!color || !bits) return {};
  const auto pixels = folderGlyphPixels(size);
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
  // With an alpha channel the mask is not looked at, but an icon needs one.
  const BitmapHandle mask(CreateBitmap(size, size, 1, 1, nullptr));
  if (!mask) return {};
  // The first member marks an icon rather than a cursor; the icon keeps its own copies of both
  // bitmaps, so both handles here can be freed on return.
  ICONINFO icon{TRUE, 0, 0, mask.get(), color.get()};
  return IconHandle(CreateIconIndirect(&icon));
}

}  // namespace halvecor::win32app

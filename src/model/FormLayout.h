#pragma once

#include <span>
#include <vector>

#include "model/MainForm.h"

namespace halvecor {

// A control's place in pixels of the window's client area: a row of the panel is offset by the
// panel's corner. Right and bottom are outside it.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
bool overlap(const PixelRect& a, const PixelRect& b);

struct FormPlacement {
  std::vector<PixelRect> rects;  // one per row of formControls(), in its order (an Arrows row's is empty)
  int clientWidth = 0;
  int clientHeight = 0;
};

// The form at dpi (96 is the design's), with room for every caption. captionWidths[i] is what row i's
// caption needs across its control, in pixels at dpi, or 0 where nothing was measured.
//
// A shown label or check box narrower than its caption widens away from its aligned side (a label
// aligned right grows to the left, a centred one both ways; a check box, its box right of the text,
// to the right) and stays clear of its parent's left edge. A control it then overlaps moves right, and
// so on along the row; the panel widens to hold what moved, and the window widens as much as the panel
// or a control of its own needs, the rows that span it (stretches) widening with it. Nothing moves or
// widens that has room, so the design's look stays wherever the captions fit it; heights never change.
FormPlacement placeForm(int dpi, std::span<const int> captionWidths);

}  // namespace halvecor

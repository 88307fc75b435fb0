#include "model/FormLayout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace halvecor {

namespace {

// What a control keeps from its parent's edge when it has to move, and from a neighbour it moves away
// from, in design pixels (the design's own gap between a label and its edit).
constexpr int kEdge = 8;
constexpr int kGap = 4;

// Rounded to the nearest pixel, as the system scales (MulDiv).
int scale(int designPixels, int dpi) {
  const std::int64_t product = std::int64_t{designPixels} * dpi;
  const std::int64_t half = product >= 0 ? 48 : -48;
  return static_cast<int>((product + half) / 96);
}

bool widens(const FormControl& c) {
  return !c.hidden && (c.kind == ControlKind::Label || c.kind == ControlKind::CheckBox);
}

// Takes part in moving along a row: shown, and neither the panel (which holds the others) nor a spin
// edit's arrows (which lie inside their edit).
bool movable(const FormControl& c) {
  return !c.hidden && c.kind != ControlKind::Panel && c.kind != ControlKind::Arrows;
}

void shift(PixelRect& r, int by) {
  r.left += by;
  r.right += by;
}

}  // namespace

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

FormPlacement placeForm(int dpi, std::span<const int> captionWidths) {
  const auto table = formControls();
  const DesignRect panelDesign = panelRect();
  const auto s = [dpi](int v) { return scale(v, dpi); };
  const int edge = s(kEdge);
  const int gap = s(kGap);

  FormPlacement p;
  p.clientWidth = s(kFormWidth);
  p.clientHeight = s(kFormHeight);
  p.rects.resize(table.size());
  std::size_t panel = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& c = table[i];
    if (c.kind == ControlKind::Panel) panel = i;
    if (c.kind == ControlKind::Arrows) continue;
    const int dx = c.origin == Origin::Panel ? panelDesign.left : 0;
    const int dy = c.origin == Origin::Panel ? panelDesign.top : 0;
    // Both edges scaled, so rows that do not touch in the design do not touch at any DPI.
    p.rects[i] = {s(c.rect.left + dx), s(c.rect.top + dy), s(c.rect.left + dx + c.rect.width),
                  s(c.rect.top + dy + c.rect.height)};
  }
  const std::vector<PixelRect> design = p.rects;
  const auto leftBound = [&](const FormControl& c) {
    return c.origin == Origin::Panel ? design[panel].left + edge : edge;
  };

  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& c = table[i];
    const int needs = i < captionWidths.size() ? captionWidths[i] : 0;
    PixelRect& r = p.rects[i];
    if (!widens(c) || needs <= r.width()) continue;
    const int more = needs - r.width();
    const Align side = c.kind == ControlKind::CheckBox ? Align::Left : c.align;
    if (side == Align::Right) r.left -= more;
    if (side == Align::Centre) r.left -= more / 2;
    r.right = r.left + needs;
    // Growing left stops at the parent's edge (or where the design already had it).
    const int bound = std::min(design[i].left, leftBound(c));
    if (r.left < bound) shift(r, bound - r.left);
  }

  // Whatever a control now overlaps on its right moves right, and what that one then overlaps, until
  // the rows are clear. Each move is rightwards, so it ends.
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!movable(table[i])) continue;
      for (std::size_t j = 0; j < table.size(); ++j) {
        if (j == i || !movable(table[j]) || table[j].origin != table[i].origin) continue;
        const PixelRect& a = p.rects[i];
        PixelRect& b = p.rects[j];
        const bool bIsRight = b.left > a.left || (b.left == a.left && j > i);
        if (!bIsRight || !overlap(a, b)) continue;
        shift(b, a.right + gap - b.left);
        moved = true;
      }
    }
  }

  // The panel holds what moved or widened on it; the window holds the panel and what moved or widened
  // on it, and the rows that span it widen as it does.
  int panelRight = design[panel].right;
  int windowRight = p.clientWidth;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (!movable(table[i]) || p.rects[i].right <= design[i].right) continue;
    if (table[i].origin == Origin::Panel)
      panelRight = std::max(panelRight, p.rects[i].right + edge);
    else
      windowRight = std::max(windowRight, p.rects[i].right + edge);
  }
  const int wider = std::max(panelRight - design[panel].right, windowRight - p.clientWidth);
  if (wider > 0) {
    p.clientWidth += wider;
    for (std::size_t i = 0; i < table.size(); ++i)
      if (table[i].stretches) p.rects[i].right = std::max(p.rects[i].right, design[i].right + wider);
  }
  return p;
}

}  // namespace halvecor

// The form placed at a DPI with room for its captions: where a caption needs more than its control,
// what moves and what widens, and that nothing then overlaps or leaves the window.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/FormLayout.h"

namespace halvecor {
namespace {

int scaled(int v, int dpi) {
  return (v * dpi + 48) / 96;
}

std::size_t rowOf(std::string_view name) {
  return static_cast<std::size_t>(findFormControl(name) - formControls().data());
}

bool placed(const FormControl& c) {
  return !c.hidden && c.kind != ControlKind::Arrows;
}

// What holds for any placement: every measured caption fits, shown controls are clear of each other
// and inside the window (the panel's inside the panel), and only widths and left edges change.
void expectSound(const FormPlacement& p, int dpi, const std::vector<int>& needs, const std::string& label) {
  const auto table = formControls();
  const PixelRect& panel = p.rects[rowOf("br")];
  EXPECT_GE(p.clientWidth, scaled(kFormWidth, dpi)) << label;
  EXPECT_EQ(p.clientHeight, scaled(kFormHeight, dpi)) << label;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& c = table[i];
    if (!placed(c)) continue;
    const PixelRect& r = p.rects[i];
    EXPECT_GE(r.width(), needs[i]) << c.name << ", " << label;
    const int dy = c.origin == Origin::Panel ? panelRect().top : 0;
    EXPECT_EQ(r.top, scaled(c.rect.top + dy, dpi)) << c.name << ", " << label;
    EXPECT_EQ(r.bottom, scaled(c.rect.top + dy + c.rect.height, dpi)) << c.name << ", " << label;
    const PixelRect within =
        c.origin == Origin::Panel ? panel : PixelRect{0, 0, p.clientWidth, p.clientHeight};
    EXPECT_TRUE(r.left >= within.left && r.right <= within.right)
        << c.name << " leaves its parent, " << label;
    if (c.kind == ControlKind::Panel) continue;
    for (std::size_t j = 0; j < i; ++j)
      if (placed(table[j]) && table[j].kind != ControlKind::Panel)
        EXPECT_FALSE(overlap(p.rects[j], r)) << table[j].name << " and " << c.name << ", " << label;
  }
}

TEST(FormLayout, WithRoomForEveryCaptionTheDesignIsScaled) {
  const auto table = formControls();
  for (int dpi : {96, 120, 144, 192}) {
    const std::vector<int> none(table.size(), 0);
    const FormPlacement p = placeForm(dpi, none);
    expectSound(p, dpi, none, std::to_string(dpi) + " DPI");
    EXPECT_EQ(p.clientWidth, scaled(kFormWidth, dpi));
    for (std::size_t i = 0; i < table.size(); ++i) {
      const FormControl& c = table[i];
      if (c.kind == ControlKind::Arrows) continue;
      const int dx = c.origin == Origin::Panel ? panelRect().left : 0;
      EXPECT_EQ(p.rects[i].left, scaled(c.rect.left + dx, dpi)) << c.name << " at " << dpi;
      EXPECT_EQ(p.rects[i].right, scaled(c.rect.left + dx + c.rect.width, dpi)) << c.name << " at " << dpi;
    }
  }
}

// Each case gives a few captions more than their controls have; the rows named as changed move or
// widen, every other keeps its scaled design place.
TEST(FormLayout, ACaptionThatNeedsMoreWidensItsControlAndMovesOnlyWhatItReaches) {
  struct Case {
    const char* what;
    int dpi;
    std::map<std::string, int> needs;  // in design pixels, scaled to the DPI
    std::set<std::string> changed;
    bool windowWidens;
  };
  const std::vector<Case> cases{
      {"a label aligned left widens to the right", 96, {{"Label3", 260}}, {"Label3"}, false},
      {"a check box widens to the right, clear of the button it does not reach",
       144,
       {{"CbxMonthBreak", 160}, {"CbxDelete", 150}},
       {"CbxMonthBreak", "CbxDelete"},
       false},
      {"a label aligned right widens to the left, as far as the panel's edge",
       96,
       {{"Label2", 140}},
       {"Label2"},
       false},
      {"beyond the panel's edge it moves its edit, the edit's arrows and the label after them",
       144,
       {{"Label2", 200}},
       {"Label2", "SEdtNumber", "LblImageSpace"},
       false},
      {"a check box that reaches the button beside it moves it; the panel and the window widen",
       96,
       {{"CbxMonthBreak", 240}},
       {"CbxMonthBreak", "BluRayDefault", "br", "LblStatus", "EdtMB", "Label6", "ProgressBarFile", "Label7",
        "ProgressBarTotal", "StatusBar"},
       true},
      {"a centred label wider than the window widens the window",
       120,
       {{"Label7", 420}},
       {"Label7", "br", "LblStatus", "EdtMB", "Label6", "ProgressBarFile", "ProgressBarTotal", "StatusBar"},
       true},
  };
  const auto table = formControls();
  for (const Case& c : cases) {
    std::vector<int> needs(table.size(), 0);
    for (const auto& [name, width] : c.needs) needs[rowOf(name)] = scaled(width, c.dpi);
    const FormPlacement p = placeForm(c.dpi, needs);
    const std::vector<int> none(table.size(), 0);
    const FormPlacement design = placeForm(c.dpi, none);
    expectSound(p, c.dpi, needs, c.what);
    EXPECT_EQ(p.clientWidth > design.clientWidth, c.windowWidens) << c.what;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const std::string name(table[i].name);
      if (table[i].kind == ControlKind::Arrows) continue;
      EXPECT_EQ(!(p.rects[i] == design.rects[i]), c.changed.contains(name)) << name << ": " << c.what;
    }
  }
}

// A label aligned right keeps its right edge beside its edit while it has room to its left; a centred
// one stays centred; a check box keeps its left edge.
TEST(FormLayout, ALabelWidensAwayFromItsAlignedSide) {
  const auto table = formControls();
  std::vector<int> needs(table.size(), 0);
  needs[rowOf("Label5")] = 138;
  needs[rowOf("Label6")] = 370;
  needs[rowOf("CbxDelete")] = 160;
  const FormPlacement design = placeForm(96, std::vector<int>(table.size(), 0));
  const FormPlacement p = placeForm(96, needs);
  const auto at = [&](const FormPlacement& f, const char* name) { return f.rects[rowOf(name)]; };
  EXPECT_EQ(at(p, "Label5").right, at(design, "Label5").right);
  EXPECT_EQ(at(p, "Label5").width(), 138);
  EXPECT_EQ(at(p, "Label6").left + at(p, "Label6").right,
            at(design, "Label6").left + at(design, "Label6").right);
  EXPECT_EQ(at(p, "CbxDelete").left, at(design, "CbxDelete").left);
  EXPECT_EQ(at(p, "CbxDelete").width(), 160);
}

}  // namespace
}  // namespace halvecor

// The form both windows build from: its table, its tab order and accelerators, and the enabled states.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "model/MainForm.h"

namespace halvecor {
namespace {

// Edges are half-open on both axes, so rectangles that only touch do not overlap: a at left 0,
// width 10 and b at left 10 give 10 < 10, which is false.
bool overlap(const DesignRect& a, const DesignRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

// Names must be unique across controls, menus and menu items together, and ids across controls and
// menu items.
TEST(MainForm, EveryControlAndMenuItemIsNamedAndNumberedOnce) {
  std::set<std::string_view> names;
  std::set<ControlId> ids;
  for (const FormControl& c : formControls()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_TRUE(ids.insert(c.id).second) << c.name;
    // Pointer equality requires the lookup to return the table's own row, by name and by id alike.
    EXPECT_EQ(findFormControl(c.name), &c) << c.name;
    EXPECT_EQ(findFormControl(c.id), &c) << c.name;
  }
  for (const FormMenu& menu : formMenus()) {
    EXPECT_TRUE(names.insert(menu.name).second) << menu.name;
    // A menu hangs off a control that is shown, never off a hidden one.
    ASSERT_NE(findFormControl(menu.owner), nullptr) << menu.name;
    EXPECT_FALSE(findFormControl(menu.owner)->hidden) << menu.name;
    for (const MenuItemRow& item : menu.items) {
      EXPECT_TRUE(names.insert(item.name).second) << item.name;
      EXPECT_TRUE(ids.insert(item.id).second) << item.name;
      // Menu item ids share the id set with controls, but the control lookup must not find them.
      EXPECT_EQ(findFormControl(item.id), nullptr) << item.name << " is a menu item, not a control";
    }
  }
  EXPECT_EQ(findFormControl("NoSuchControl"), nullptr);
  // The total counts the distinct names of all three kinds, so adding a row anywhere changes it.
  EXPECT_EQ(names.size(), 41u + 2u + 6u);
}

// Tab walks the controls in reading order; the hidden ones are in the order but passed over.
TEST(MainForm, TabOrderIsTheReadingOrderAndHoldsEveryInputOnce) {
  // clang-format off
  const std::vector<std::string_view> shown = {
      "MonthCalendar",        "EdtSource", "EdtTarget",     "SEdtNumber",    "CbxDelete",
      "DvdDefault",           "EdtMaxGB",  "BluRayDefault", "CbxMonthBreak", "CbxMakeInfFiles",
      "CbxMakeChecksumFiles", "BtnStart",  "BtnCancel",     "BtnExit",       "BtnMakeInf",
      "BtnPreview",           "BtnVerify"};
  // clang-format on
  std::vector<std::string_view> visible;
  std::set<std::string_view> once;
  // The result of findFormControl is dereferenced unchecked, so every name in tabOrder must be a
  // row of the table.
  for (const std::string_view name : tabOrder()) {
    EXPECT_TRUE(once.insert(name).second) << name;
    if (!findFormControl(name)->hidden) visible.push_back(name);
  }
  EXPECT_EQ(visible, shown);
  // Hidden controls keep their place in the tab order, so showing one needs no reordering.
  for (const std::string_view hidden : {"CbxFileType", "CbxLimitDays", "SedMaxDays"})
    EXPECT_TRUE(once.count(hidden)) << hidden;
  // What the operator only reads, and the folder glyphs beside their edits, take no tab stop.
  for (const std::string_view name : {"EdtMB", "BtnSource", "BtnTarget", "LblStatus", "Label3", "StatusBar"})
    EXPECT_FALSE(once.count(name)) << name;
}

TEST(MainForm, AcceleratorsAreUniqueInTheWindowAndInEachMenu) {
  struct Case {
    std::string_view caption;
    char accelerator;
  };
  // A single & marks the next letter, returned in lower case; && is a literal ampersand; a
  // trailing & or none at all gives 0.
  for (const Case& c : {Case{"&Start", 's'}, Case{"E&xit", 'x'}, Case{"Set &New Default DVD Size", 'n'},
                        Case{"Make Inf Only", 0}, Case{"Salt && &Pepper", 'p'}, Case{"Trailing&", 0}})
    EXPECT_EQ(accelerator(c.caption), c.accelerator) << c.caption;

  std::map<char, std::string_view> window;
  for (const FormControl& c : formControls()) {
    const char key = accelerator(c.caption);
    // A label shows "&" as it is in one toolkit and underlines in another: labels carry none.
    if (c.kind == ControlKind::Label) EXPECT_EQ(key, 0) << c.name;
    // A second control with the same key fails the emplace, and the message names both controls.
    if (key) EXPECT_TRUE(window.emplace(key, c.name).second) << c.name << " and " << window[key];
  }
  // Exactly five window-level accelerators, one for each of the buttons named in the message.
  EXPECT_EQ(window.size(), 5u) << "Start, Cancel, Exit, Preview and Verify Disc";
  for (const FormMenu& menu : formMenus()) {
    std::set<char> keys;
    // Each menu item needs an accelerator that is unique within its menu; the same key may appear
    // in another menu or in the window.
    for (const MenuItemRow& item : menu.items) {
      EXPECT_NE(accelerator(item.caption), 0) << item.name;
      EXPECT_TRUE(keys.insert(accelerator(item.caption)).second) << item.name;
    }
  }
}

// Every control that shows lies inside the window (or the panel it is placed on) and clear of the
// others placed on the same, so a drifted width or position is caught here and not on screen.
TEST(MainForm, ShownControlsLieInsideTheirParentAndClearOfEachOther) {
  const DesignRect panel = panelRect();
  std::vector<const FormControl*> shown;
  for (const FormControl& c : formControls()) {
    if (c.hidden || c.kind == ControlKind::Arrows) continue;
    const DesignRect& r = c.rect;
    // Panel-placed rectangles are in panel coordinates, so they are checked against the panel's
    // size starting from 0, not against its place on the form.
    const int width = c.origin == Origin::Panel ? panel.width : kFormWidth;
    const int height = c.origin == Origin::Panel ? panel.height : kFormHeight;
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.left + r.width <= width && r.top + r.height <= height)
        << c.name;
    EXPECT_TRUE(r.width > 0 && r.height > 0) << c.name;
    // Only controls with the same origin are compared, since panel and form coordinates cannot be
    // compared directly.
    for (const FormControl* other : shown)
      if (other->origin == c.origin)
        EXPECT_FALSE(overlap(other->rect, r)) << other->name << " and " << c.name;
    shown.push_back(&c);
  }
  // The panel comes first so controls placed on it lie over it.
  EXPECT_EQ(formControls().front().name, "br") << "the panel lies under the controls placed on it";
}

TEST(MainForm, ArrowsFollowTheirEditAndListsCarryTheirItems) {
  const auto table = formControls();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const FormControl& c = table[i];
    if (c.kind == ControlKind::Arrows) {
      // Stops the test before table[i - 1] could be read at row 0.
      ASSERT_GT(i, 0u);
      const ControlKind buddy = table[i - 1].kind;
      EXPECT_TRUE(buddy == ControlKind::CountEdit || buddy == ControlKind::CapacityEdit) << c.name;
      EXPECT_EQ(c.hidden, table[i - 1].hidden) << c.name;
      EXPECT_EQ(c.availability, table[i - 1].availability) << c.name;
    }
    // A combo box has items and drops below its closed height; no other kind has either.
    EXPECT_EQ(c.kind == ControlKind::ComboBox, !c.items.empty()) << c.name;
    EXPECT_EQ(c.kind == ControlKind::ComboBox, c.droppedHeight > c.rect.height) << c.name;
  }
  const auto types = findFormControl("CbxFileType")->items;
  ASSERT_EQ(types.size(), 2u);
  // This default is the ".au" that FormCreate restores.
  EXPECT_EQ(types[0].value, ".au") << "the first item is the default file type";
  EXPECT_EQ(types[1].value, ".wav");
}

// One row per state; each column a control and whether the state enables it.
TEST(MainForm, EnabledStatesForBusyIdleARunningCommandAndTheDeleteOption) {
  struct Case {
    const char* what;
    // Going by the cases, the three flags are busy, a run still active, and a target whose delete
    // option is allowed (false for a root).
    FormState state;
    bool start, preview, verify, exit, cancel, inputs, deleteOption;
  };
  const Case cases[] = {
      {"idle", {false, false, true}, true, true, true, true, false, true, true},
      {"idle, a root target", {false, false, false}, true, true, true, true, false, true, false},
      {"busy with a run", {true, true, true}, false, false, false, false, true, false, false},
      {"busy without a command", {true, false, true}, false, false, false, false, true, false, false},
      {"idle after Cancel, the run unwinding",
       {false, true, true},
       false,
       false,
       false,
       true,
       false,
       true,
       true},
      {"idle after Cancel, a root target",
       {false, true, false},
       false,
       false,
       false,
       true,
       false,
       true,
       false},
  };
  // Every input, including the hidden ones and the arrows, follows the single inputs column
  // together.
  const char* const inputs[] = {"MonthCalendar",  "EdtSource",     "EdtTarget",        "BtnSource",
                                "BtnTarget",      "SEdtNumber",    "SEdtNumberArrows", "EdtMaxGB",
                                "EdtMaxGBArrows", "CbxMonthBreak", "CbxMakeInfFiles",  "CbxMakeChecksumFiles",
                                "DvdDefault",     "BluRayDefault", "SedMaxDays",       "SedMaxDaysArrows",
                                "CbxLimitDays"};
  for (const Case& c : cases) {
    std::map<std::string_view, bool> got;
    // A control listed twice by enabledStates fails the emplace.
    for (const ControlEnabled& e : enabledStates(c.state))
      EXPECT_TRUE(got.emplace(e.control->name, e.enabled).second) << c.what << ": " << e.control->name;
    std::map<std::string_view, bool> expected{{"BtnStart", c.start},   {"BtnPreview", c.preview},
                                              {"BtnVerify", c.verify}, {"BtnExit", c.exit},
                                              {"BtnCancel", c.cancel}, {"CbxDelete", c.deleteOption}};
    for (const char* input : inputs) expected[input] = c.inputs;
    // Make Inf Only, the labels, the bars and the file type are never switched.
    EXPECT_EQ(got, expected) << c.what;
  }
}

}  // namespace
}  // namespace halvecor

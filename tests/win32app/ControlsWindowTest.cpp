// The operator's controls: the folder edits, the spin edits, the browse buttons, the date picker. The
// busy and idle states, browsing and typing beyond a spin box's range are in
// tests/support/WindowScenarios.cpp.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "win32app/FolderGlyph.h"

namespace halvecor::test {
namespace {

TEST(ControlsWindow, LeavingTheEditsChecksTheFolders) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);
  h.writeSettings(usualSettings(h));
  auto& w = h.start();

  h.focus("EdtSource");
  SetWindowTextW(h.control("EdtSource"), (h.dir / "missing").c_str());
  h.focus("EdtTarget");
  h.waitUntil([&] { return GetFocus() == h.control("EdtSource"); }, 1000);
  ASSERT_EQ(h.dialogs.texts(), std::vector<std::string>{"Source directory does not exist"});
  EXPECT_EQ(GetFocus(), h.control("EdtSource")) << "the focus goes back to the source edit";
  EXPECT_EQ(w.model().params.SourcePath, h.source);

  // A typed target that does not exist yet is created and saved.
  const Path typed = h.dir / "typed" / "target";
  SetWindowTextW(h.control("EdtSource"), h.source.c_str());
  h.focus("EdtTarget");
  SetWindowTextW(h.control("EdtTarget"), typed.c_str());
  h.focus("SEdtNumber");
  EXPECT_TRUE(std::filesystem::is_directory(typed));
  EXPECT_EQ(w.model().params.TargetPath, typed);
  EXPECT_EQ(h.saved("TargetPath"), pathText(typed));

  // A typed target that cannot be created stays in the edit; the member keeps the folder before it.
  ArchiveBuilder(h.dir.path()).any("plain-file", 1);
  const Path rejected = h.dir / "plain-file" / "discs";
  h.focus("EdtTarget");
  SetWindowTextW(h.control("EdtTarget"), rejected.c_str());
  h.focus("SEdtNumber");
  h.waitUntil([&] { return GetFocus() == h.control("EdtTarget"); }, 1000);
  EXPECT_EQ(h.dialogs.texts().back(), "Target directory cannot be created!");
  EXPECT_EQ(GetFocus(), h.control("EdtTarget")) << "the focus goes back to the target edit";
  EXPECT_EQ(h.text("EdtTarget"), pathText(rejected));
  EXPECT_EQ(w.model().params.TargetPath, typed);
}

// A typed folder is taken as Windows takes the text: a trailing space or dot goes, as it goes in every
// other program, and the edit shows the folder taken; the long form is kept as typed.
TEST(ControlsWindow, TypedFoldersAreTakenAsWindowsTakesThem) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);
  h.writeSettings(usualSettings(h));
  auto& w = h.start();
  struct Case {
    std::wstring typed;
    Path taken;
  };
  const Path plain = h.dir / "typed";
  const std::wstring longForm = L"\\\\?\\" + (h.dir / "long").native();
  for (const Case& c : {Case{plain.native() + L" ", plain}, Case{plain.native() + L". ", plain},
                        Case{longForm, Path(longForm)}}) {
    h.focus("EdtTarget");
    SetWindowTextW(h.control("EdtTarget"), c.typed.c_str());
    h.focus("SEdtNumber");
    EXPECT_EQ(w.model().params.TargetPath, c.taken) << pathText(Path(c.typed));
    EXPECT_EQ(h.text("EdtTarget"), pathText(c.taken));
    EXPECT_EQ(h.saved("TargetPath"), pathText(c.taken));
    EXPECT_TRUE(std::filesystem::is_directory(h.dir / c.taken.filename())) << pathText(Path(c.typed));
  }
  h.focus("EdtSource");
  SetWindowTextW(h.control("EdtSource"), (h.source.native() + L" ").c_str());
  h.focus("EdtTarget");
  EXPECT_TRUE(h.dialogs.boxes.empty()) << h.dialogs.texts().front();
  EXPECT_EQ(w.model().params.SourcePath, h.source);
  EXPECT_EQ(h.text("EdtSource"), pathText(h.source));
}

// The spin edits read as typed and run the count rule on every change; once left, a typed value is
// held within the range, and the capacity takes only what its mask allows.
TEST(ControlsWindow, SpinEditsHoldTheirRangeWhenLeft) {
  struct Case {
    const char* edit;
    const char* typed;
    const char* shown;
  };
  WindowHarness h;
  h.disk = {ByteCount{1} << 50, ByteCount{1} << 50};  // room for far more than 50 discs
  std::filesystem::create_directories(h.source);
  h.writeSettings(usualSettings(h));
  auto& w = h.start();
  for (const auto& c : std::vector<Case>{{"EdtMaxGB", "150", "100"},
                                         {"EdtMaxGB", "0", "0.5"},
                                         {"EdtMaxGB", "8.55", "8.5"},  // the second decimal is refused
                                         {"EdtMaxGB", "2x3.2", "23.2"},
                                         {"SEdtNumber", "80", "50"},
                                         {"SEdtNumber", "\b", "1"},  // an empty text reads as the minimum
                                         {"SEdtNumber", "7", "7"}}) {
    h.focus(c.edit);
    h.type(c.edit, c.typed);
    h.focus("EdtSource");
    EXPECT_EQ(h.text(c.edit), c.shown) << c.edit << " typed " << c.typed;
  }
  EXPECT_EQ(w.model().params.ImagesToMake, 7);
  EXPECT_DOUBLE_EQ(w.model().params.GbPerImage, 23.2);
  EXPECT_EQ(h.text("LblImageSpace"), "162.40 GB");

  // The capacity's arrows step by a tenth.
  NMUPDOWN step{};
  step.hdr = {h.control("EdtMaxGBArrows"), static_cast<UINT_PTR>(win32app::ControlId::EdtMaxGBArrows),
              UDN_DELTAPOS};
  step.iDelta = 1;
  SendMessageW(w.handle(), WM_NOTIFY, step.hdr.idFrom, reinterpret_cast<LPARAM>(&step));
  EXPECT_EQ(h.text("EdtMaxGB"), "23.3");
}

// The browse buttons show our folder glyph at the window's DPI, whatever the system's stock icons are.
TEST(ControlsWindow, TheBrowseButtonsShowAFolder) {
  WindowHarness h;
  h.start();
  const int size = MulDiv(16, static_cast<int>(GetDpiForWindow(h.window->handle())), USER_DEFAULT_SCREEN_DPI);
  for (const char* name : {"BtnSource", "BtnTarget"}) {
    const auto icon = reinterpret_cast<HICON>(SendMessageW(h.control(name), BM_GETIMAGE, IMAGE_ICON, 0));
    ASSERT_NE(icon, nullptr) << name;
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info)) << name;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.bmWidth) *
                                      static_cast<std::size_t>(bitmap.bmHeight));
    BITMAPINFO read{};
    read.bmiHeader = {sizeof read.bmiHeader, bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight), pixels.data(), &read, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(bitmap.bmWidth, size) << name;
    EXPECT_TRUE(pixels == win32app::folderGlyphPixels(bitmap.bmWidth)) << name;
  }
}

TEST(ControlsWindow, ClosingTheCalendarSavesTheDay) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);
  h.writeSettings(usualSettings(h));
  auto& w = h.start();
  HWND picker = h.control("MonthCalendar");
  const auto closeUp = [&](Day day) {
    win32app::setPickerDay(picker, day);
    NMHDR closed{picker, static_cast<UINT_PTR>(win32app::ControlId::MonthCalendar), DTN_CLOSEUP};
    SendMessageW(w.handle(), WM_NOTIFY, closed.idFrom, reinterpret_cast<LPARAM>(&closed));
  };
  closeUp(makeDay(2012, 3, 1));
  EXPECT_EQ(h.saved("First Day"), "03/01/2012");

  // A day before 1990 is kept by the window but never stored as the first day.
  closeUp(makeDay(1985, 1, 1));
  EXPECT_EQ(w.model().params.FirstDay, "01/01/1985");
  EXPECT_EQ(h.saved("First Day"), "03/01/2012");
}

TEST(ControlsWindow, CapacityMask) {
  LocaleFormat comma = LocaleFormat::fallback();
  comma.decimalSeparator = ",";
  struct Case {
    const char* text;
    bool point, comma;
  };
  for (const auto& c : std::vector<Case>{{"", true, true},
                                         {"4", true, true},
                                         {"100", true, true},
                                         {"1000", false, false},
                                         {"4.", true, false},
                                         {"4.3", true, false},
                                         {"4,3", false, true},
                                         {"4.35", false, false},
                                         {".5", false, false},
                                         {"4-", false, false}}) {
    EXPECT_EQ(win32app::capacityMaskAccepts(c.text, LocaleFormat::fallback()), c.point) << c.text;
    EXPECT_EQ(win32app::capacityMaskAccepts(c.text, comma), c.comma) << c.text;
  }
}

}  // namespace
}  // namespace halvecor::test

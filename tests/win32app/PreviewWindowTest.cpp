// "Preview": the discs Start would make, in a dialog of its own, the way the run would end last.
#include <gtest/gtest.h>

#include "WindowHarness.h"
#include "win32app/PreviewDialog.h"

namespace halvecor::test {
namespace {

// The archive holds one recorded day, 04/10/2012, so the plan is one disc starting there, and the
// text must end with the next first day, the day after it (04/11/2012), then the closing sentence.
TEST(PreviewWindow, ShowsThePlanInItsOwnDialogWithTheEndLast) {
  WindowHarness h;
  ArchiveBuilder(h.source).file("Line01", "20120410", "a.au", 1000);
  h.writeSettings(usualSettings(h));
  h.start();
  h.click("BtnPreview");
  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].kind, "preview");
  const std::string& text = h.dialogs.boxes[0].text;
  EXPECT_TRUE(text.starts_with("Disc 1: 20120410 to ")) << text;
  EXPECT_TRUE(text.ends_with("\nNext first day: 04/11/2012\nThat is the number of discs to make.")) << text;
}

// The dialog itself, found and worked from a timer of the thread while its modal loop runs.
struct DialogAtWork {
  // Gets the dialog and its text control, and must close the dialog itself; otherwise giveUp ends
  // it three seconds later and sets stuck.
  std::function<void(HWND dialog, HWND text)> work;
  std::string title = "Halvecor - Preview";
  bool seen = false;
  bool stuck = false;  // still open three seconds after it was to close
  // Static because the timer callbacks carry no pointer of their own; each test points it at its
  // own instance before setting the timer and opening the dialog.
  static DialogAtWork* current;

  // Runs on a timer owned by the dialog, so it fires only if the dialog outlives its three
  // seconds; EndDialog lets the modal call return so the test does not hang.
  static void CALLBACK giveUp(HWND dialog, UINT, UINT_PTR, DWORD) {
    current->stuck = true;
    EndDialog(dialog, 0);
  }

  // Returning FALSE stops EnumThreadWindows at the first window of the thread whose text equals
  // the title; TRUE keeps it looking.
  static BOOL CALLBACK findPreview(HWND hwnd, LPARAM found) {
    if (win32app::windowText(hwnd) != current->title) return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
  }
  // A thread timer every 20 ms, dispatched by the dialog's modal loop on this thread; it does
  // nothing until the titled window exists, then kills itself so work runs once.
  static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &findPreview, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog || current->seen) return;
    KillTimer(nullptr, timer);
    current->seen = true;
    current->work(dialog, GetDlgItem(dialog, win32app::kPreviewTextId));
    SetTimer(dialog, 1, 3000, &giveUp);
  }
};
DialogAtWork* DialogAtWork::current = nullptr;

// Gives an empty string when the clipboard cannot be opened or holds no Unicode text; the text is
// converted while the handle is locked.
std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = win::toUtf8(chars);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

TEST(PreviewDialog, ListsItsLinesAndClosesByEscapeEnterOrClose) {
  const std::vector<std::string> lines{
      "Disc 1: 20120220 to 20120229",
      "  Date Range: 02/20/2012 to 02/29/2012, and a line longer than the others",
      "Next first day: 03/01/2012", "That is the number of discs to make."};
  struct Case {
    const char* closer;
    std::function<void(HWND dialog, HWND text)> close;
  };
  const std::vector<Case> cases{
      {"Escape", [](HWND, HWND text) { PostMessageW(text, WM_KEYDOWN, VK_ESCAPE, 1); }},
      {"Enter", [](HWND, HWND text) { PostMessageW(text, WM_KEYDOWN, VK_RETURN, 1); }},
      {"Close", [](HWND dialog,
                   HWND) { PostMessageW(GetDlgItem(dialog, win32app::kPreviewCloseId), BM_CLICK, 0, 0); }},
  };
  for (const Case& c : cases) {
    // Emptied first so a copy left by the previous case cannot satisfy the clipboard check of this
    // one.
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    std::string shown;
    bool fixedPitch = false;
    RECT frame{}, work{};
    int widest = 0, textWidth = 0;
    DialogAtWork atWork{[&](HWND dialog, HWND text) {
      shown = win32app::windowText(text);
      HDC dc = GetDC(text);
      const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0)));
      TEXTMETRICW tm{};
      GetTextMetricsW(dc, &tm);
      fixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the bit is set for a variable pitch
      SIZE size{};
      const std::wstring longest = win::toWide(lines[1]);
      GetTextExtentPoint32W(dc, longest.c_str(), static_cast<int>(longest.size()), &size);
      widest = size.cx;
      SelectObject(dc, old);
      ReleaseDC(text, dc);
      RECT client{};
      GetClientRect(text, &client);
      textWidth = client.right;
      GetWindowRect(dialog, &frame);
      MONITORINFO monitor{};
      monitor.cbSize = sizeof monitor;
      GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
      work = monitor.rcWork;
      // Posted messages are handled in order, so the select-all and copy run before the close that
      // c.close posts after them.
      PostMessageW(text, WM_CHAR, 1, 1);  // Ctrl+A
      PostMessageW(text, WM_CHAR, 3, 1);  // Ctrl+C
      c.close(dialog, text);
    }};
    DialogAtWork::current = &atWork;
    // A timer with no window ignores the id passed and makes its own, which tick receives and
    // kills.
    SetTimer(nullptr, 0, 20, &DialogAtWork::tick);
    // Blocks in the dialog's modal loop until the dialog ends; the values checked below are those
    // captured by the timer inside it.
    win32app::showPreviewDialog(nullptr, lines);

    ASSERT_TRUE(atWork.seen) << c.closer;
    EXPECT_FALSE(atWork.stuck) << c.closer << " did not close the preview";
    // The edit shows the lines joined by CRLF, with none after the last.
    EXPECT_EQ(shown, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n" + lines[3]) << c.closer;
    EXPECT_TRUE(fixedPitch) << c.closer;
    EXPECT_GE(textWidth, widest) << c.closer << ": the longest line is seen whole";
    EXPECT_GE(frame.left, work.left) << c.closer;
    EXPECT_LE(frame.right, work.right) << c.closer;
    EXPECT_EQ(clipboardText(), shown) << c.closer << ": Ctrl+A, Ctrl+C copied every line";
  }
}

// Verify Disc's listing is the same dialog under its own title.
TEST(PreviewDialog, TheDiscCheckListsItsVerdictsUnderItsOwnTitle) {
  const std::vector<std::string> lines{"D:\\: NOT WHOLE", "  missing: Line01/20120301/0001.au",
                                       "The disc is NOT WHOLE"};
  std::string shown;
  // The same helper finds this dialog by its own title and closes it with Escape.
  DialogAtWork atWork{[&](HWND, HWND text) {
                        shown = win32app::windowText(text);
                        PostMessageW(text, WM_KEYDOWN, VK_ESCAPE, 1);
                      },
                      "Halvecor - Verify Disc"};
  DialogAtWork::current = &atWork;
  SetTimer(nullptr, 0, 20, &DialogAtWork::tick);
  win32app::showVerifyDialog(nullptr, lines);
  ASSERT_TRUE(atWork.seen);
  EXPECT_FALSE(atWork.stuck);
  EXPECT_EQ(shown, lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2]);
}

}  // namespace
}  // namespace halvecor::test

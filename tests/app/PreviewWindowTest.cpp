// "Preview" in the real window: the discs Start would make, as the command line's plan lists them,
// with nothing copied or saved; only while idle.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <algorithm>
#include <set>
#include <sstream>

#include "WindowHarness.h"
#include "cli/CliApp.h"
#include "cli/Interrupt.h"
#include "cliprogram/TestOptions.h"

namespace halvecor::test {
namespace {

// Keeps every line from the first one that starts with "Disc 1:" through to the end, so any header
// above it is dropped. Once started is true it stays true, and text with no such line gives an
// empty vector.
std::vector<std::string> fromFirstDisc(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool started = false;
  for (std::string line; std::getline(in, line);) {
    started = started || line.starts_with("Disc 1:");
    if (started) lines.push_back(line);
  }
  return lines;
}

// Writes a whole job in the store's file format. The disc count is appended after seven zeros to
// fill the eighth hex digit, so 5 gives dword:00000005.
void writeJob(WindowHarness& h, int discs) {
  h.writeSettings({"\"First Day\"=\"02/20/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:0000000" + std::to_string(discs),
                   "\"Max Days Per Image\"=dword:00000001", "\"Limit Days\"=dword:00000000",
                   "\"Make inf files\"=dword:00000001", "\"Break at End of Month\"=dword:00000001",
                   "\"Extension\"=\".au\"", "\"Default DVD Size\"=\"4.3\"",
                   "\"Default Blu-ray Size\"=\"23.2\"", "\"Delete Prior\"=dword:00000000"});
}

TEST(PreviewWindow, ListsTheDiscsThePlanListsAndMakesNothing) {
  WindowHarness h;
  ArchiveBuilder(h.source)
      .file("Line01", "20120220", "a.au", 1000)
      .file("Line02", "20120301", "b.au", 5000)
      .file("Line01", "20120401", "c.au", 1);
  writeJob(h, 5);
  // Both drive figures are 2^40 bytes, far above the 4.3 GB asked per disc.
  h.disk = {ByteCount{1} << 40, ByteCount{1} << 40, 4096};
  auto& w = h.start();
  // Taken before the click, so any save the preview made would show as a difference at the end.
  const std::string settingsBefore = h.settingsText();

  auto* preview = w.findChild<QPushButton*>("BtnPreview");
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(preview->isEnabled());
  // The preview answers with exactly one box, of kind "preview", whose text is the listing
  // compared below.
  preview->click();
  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].kind, "preview");

  std::ostringstream out, err;
  // The command line reads the same store, locale and drive figures as the window, so it plans the
  // same job.
  const tools::CliEnvironment env{*h.store, out,  err, h.locale, [&h](const Path&) { return h.disk; },
                                  false,    [] {}};
  // Clears the interrupt flag before the run, so a flag left set cannot end the plan early.
  tools::clearInterrupt();
  // The day given here is the harness clock's fixed day, 2012-04-20, so both plans count up to the
  // same "yesterday".
  ASSERT_EQ(tools::runTestCli({"plan", "--today=2012-04-20"}, env), 0) << err.str();

  // The same lines, but the way the run would end comes last in the window.
  auto shown = fromFirstDisc(h.dialogs.boxes[0].text);
  auto planned = fromFirstDisc(out.str());
  ASSERT_GE(planned.size(), 3u) << out.str();
  // Swaps the last two lines of the plan. For example [..., X, Y] becomes [..., Y, X], which moves
  // the plan's closing line to the end, where the window shows it. The size check above keeps
  // "Disc 1:" out of the swap.
  std::rotate(planned.end() - 2, planned.end() - 1, planned.end());
  EXPECT_EQ(shown, planned) << h.dialogs.boxes[0].text << "\n--- plan:\n" << out.str();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Disc 1: 20120220 to 20120220");
  EXPECT_EQ(shown.back(), "Then no recorded day from 04/02/2012 to yesterday: Date Range: None");
  EXPECT_TRUE(!std::filesystem::exists(h.target) || std::filesystem::is_empty(h.target))
      << "the preview creates nothing";
  EXPECT_EQ(h.settingsText(), settingsBefore) << "the preview saves nothing";
}

TEST(PreviewWindow, IsOnlyForAnIdleWindowAndHasAnAccessKeyOfItsOwn) {
  WindowHarness h;
  std::filesystem::create_directories(h.source);  // no lines: the run shows its box while busy
  writeJob(h, 1);
  auto& w = h.start();
  auto* preview = w.findChild<QPushButton*>("BtnPreview");
  ASSERT_NE(preview, nullptr);

  // Each button's access key is the character after its first '&', lowercased. The set's insert
  // returns false in .second when a key repeats. A text with no '&', or with '&' as its last
  // character, is skipped.
  std::set<QChar> keys;
  for (auto* button : w.findChildren<QAbstractButton*>()) {
    const QString text = button->text();
    const auto amp = text.indexOf('&');
    if (amp < 0 || amp + 1 >= text.size()) continue;
    EXPECT_TRUE(keys.insert(text[amp + 1].toLower()).second)
        << text.toStdString() << " shares its access key";
  }
  EXPECT_EQ(preview->text(), "&Preview");

  std::optional<bool> enabledDuringRun;
  // The box for an empty archive is shown while the run is still busy, so this records whether
  // Preview was enabled at that moment.
  h.dialogs.onBox = [&](const FakeDialogs::Box&) { enabledDuringRun = preview->isEnabled(); };
  w.findChild<QPushButton*>("BtnStart")->click();
  ASSERT_TRUE(enabledDuringRun.has_value());
  EXPECT_FALSE(*enabledDuringRun);
  EXPECT_EQ(h.dialogs.texts(), std::vector<std::string>{"No lines found"});
  // Once the run has returned, Preview is enabled again.
  EXPECT_TRUE(preview->isEnabled());
}

}  // namespace
}  // namespace halvecor::test

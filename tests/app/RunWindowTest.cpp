// Start through the real window: Cancel inside a run, a target another run holds. The run end to end
// is a scenario both windows share (tests/support/WindowScenarios.cpp).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "WindowHarness.h"
#include "discs/TargetLock.h"

namespace halvecor::test {
namespace {

namespace fs = std::filesystem;

TEST(RunWindow, CancelInsideTheRunLeavesTheWindowIdleAndCancelled) {
  WindowHarness h;
  ArchiveBuilder archive(h.source);
  for (int d = 1; d <= 20; ++d)
    archive.file("Line01", dayName(2012, 3, static_cast<unsigned>(d)), "a.au", 100);
  h.writeSettings({"\"First Day\"=\"03/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000002"});
  auto& w = h.start();
  auto* start = w.findChild<QPushButton*>("BtnStart");
  auto* cancel = w.findChild<QPushButton*>("BtnCancel");
  // Cancel is pressed from inside the run, at its first pump.
  bool pressed = false;
  QTimer::singleShot(0, &w, [&] {
    WindowHarness::waitUntil([&] { return cancel->isEnabled(); }, 5000);
    cancel->click();
    pressed = true;
    EXPECT_FALSE(start->isEnabled()) << "Start waits until the cancelled run has unwound";
  });
  start->click();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(w.findChild<QLabel*>("LblStatus")->text(), "Cancelled");
  EXPECT_TRUE(start->isEnabled());
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_EQ(h.settingsText().find("\"First Day\"=\"03/2"), std::string::npos) << "no image was completed";
}

// Another run (here the test itself) holds the target: Start says so in an error box naming the
// folder, and the window stays idle with nothing copied.
TEST(RunWindow, ATargetAnotherRunHoldsIsRefusedWithABox) {
  WindowHarness h;
  ArchiveBuilder(h.source).file("Line01", "20120301", "a.au", 100);
  h.writeSettings({"\"First Day\"=\"03/01/2012\"", "\"SourcePath\"=\"" + pathText(h.source) + "\"",
                   "\"TargetPath\"=\"" + pathText(h.target) + "\"", "\"GB Per DVD\"=\"4.3\"",
                   "\"DVD's To Make\"=dword:00000001"});
  TargetLock other;
  ASSERT_TRUE(other.tryTake(h.target));
  auto& w = h.start();
  w.findChild<QPushButton*>("BtnStart")->click();

  ASSERT_EQ(h.dialogs.boxes.size(), 1u);
  EXPECT_EQ(h.dialogs.boxes[0].text,
            "Start will not make discs in \"" + pathText(h.target) +
                "\": another run is making discs there. Wait until it has ended, or choose another target "
                "folder.");
  EXPECT_TRUE(w.findChild<QPushButton*>("BtnStart")->isEnabled());
  EXPECT_FALSE(fs::exists(h.target / "20120301 to 20120301"));
}

}  // namespace
}  // namespace halvecor::test

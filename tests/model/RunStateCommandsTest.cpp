/*
 * Tests how EnableControls and BtnCancelClick drive the recording view in the test harness.
 * EnableControls(false) marks the view busy and EnableControls(true) marks it idle; both clear the
 * status line and pump the view once. Going idle also re-applies the delete-option rule against
 * the target path. BtnCancelClick always sets Run.Cancelled. It then either goes idle at once or,
 * while a file copy is in progress, leaves the view busy and tells the operator the current file
 * is being finished.
 */
#include <gtest/gtest.h>

#include "support/ModelHarness.h"

namespace halvecor {
namespace {

using test::ModelHarness;

TEST(EnableControls, SwitchesBusyAndIdleClearsTheStatusLineAndPumps) {
  ModelHarness h;
  h.model.EnableControls(false);
  EXPECT_TRUE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "");
  // pumps counts every call, so it reads 1 after the first call and 2 after the second.
  EXPECT_EQ(h.view.pumps, 1);

  h.view.setStatusLine("Copying files...");
  h.model.EnableControls(true);
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "");
  EXPECT_EQ(h.view.pumps, 2);
}

TEST(EnableControls, IdleAppliesTheDeleteOptionRule) {
  ModelHarness h;
  h.model.params.DeletePrior = true;
  h.model.params.TargetPath = "/ab";  // three characters: cannot be deleted first
  h.model.EnableControls(false);
  h.model.EnableControls(true);
  // A disabled option also turns DeletePrior off, so a ticked box cannot outlive the rule.
  EXPECT_FALSE(h.model.params.DeleteEnabled);
  EXPECT_FALSE(h.model.params.DeletePrior);

  // The harness target is a real folder, which passes the rule and enables the option again.
  h.model.params.TargetPath = h.target;
  h.model.EnableControls(false);
  h.model.EnableControls(true);
  EXPECT_TRUE(h.model.params.DeleteEnabled);
}

TEST(BtnCancelClick, OutsideACopyGoesIdleAtOnce) {
  ModelHarness h;
  h.model.EnableControls(false);
  h.view.setStatusBar("Copying x");
  // A fresh harness has no copy in progress, so the cancel takes the idle path at once.
  h.model.BtnCancelClick();
  EXPECT_TRUE(h.model.Run.Cancelled);
  EXPECT_FALSE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "Operation Cancelled.");
  EXPECT_EQ(h.view.statusBar, "");
}

TEST(BtnCancelClick, DuringACopyWaitsForTheFileToEnd) {
  ModelHarness h;
  h.model.EnableControls(false);
  // Setting the flag by hand stands for a copy in the middle of a file. The cancel then only flags
  // it and leaves the view busy.
  h.model.Run.CopyInProgress = true;
  h.model.BtnCancelClick();
  EXPECT_TRUE(h.model.Run.Cancelled);
  EXPECT_TRUE(h.view.busy);
  EXPECT_EQ(h.view.statusLine, "Completing current file copy...");
  EXPECT_EQ(h.view.statusBar, "Completing current file copy...");
}

}  // namespace
}  // namespace halvecor

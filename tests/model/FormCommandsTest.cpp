// What both windows share beyond the form: the model's part in their set-up and enabled states, the
// guarded commands and where the folder browser opens.
#include <gtest/gtest.h>

#include <stdexcept>

#include "model/FolderBrowsing.h"
#include "model/WindowModel.h"
#include "support/ModelHarness.h"

namespace halvecor {
namespace {

using test::ModelHarness;
using test::RecorderView;

// Walks the list EnabledStates gives for this busy flag and returns the flag of the first entry
// with this name; a name not in the list records a non-fatal failure and reads as false, so the
// rest of the test still runs.
bool enabled(const MainModel& model, bool busy, std::string_view name) {
  for (const ControlEnabled& e : model.EnabledStates(busy))
    if (e.control->name == name) return e.enabled;
  ADD_FAILURE() << name << " is not switched";
  return false;
}

// Each value set before FormCreate differs from what FormCreate must leave, so every expectation
// below shows a reset and not an untouched default.
TEST(FormCreate, LeavesTheWindowIdleWithTheDefaultFileTypeAndStartUpToCome) {
  ModelHarness h;
  h.model.params.FileExtension = ".wav";
  h.model.StartupDone = true;
  h.model.EnableControls(false);
  h.model.FormCreate();
  EXPECT_EQ(h.model.params.FileExtension, ".au");
  EXPECT_FALSE(h.model.StartupDone);
  EXPECT_FALSE(h.view.busy);
}

// The model answers from its own state: the run's flag and the delete option of its target.
TEST(EnabledStates, FollowTheRunAndTheTargetOfTheModel) {
  ModelHarness h;
  h.model.params.TargetPath = h.target;
  // The delete option follows the target as it stands when EnableControls runs, which is why the
  // call is repeated below once the target becomes a root.
  h.model.EnableControls(true);
  EXPECT_TRUE(enabled(h.model, false, "CbxDelete"));
  EXPECT_TRUE(enabled(h.model, false, "BtnStart"));
  // The busy argument turns the delete option off even though the target would allow it.
  EXPECT_FALSE(enabled(h.model, true, "CbxDelete"));

  // A run still active with busy false is the unwinding after Cancel: Start stays off while Exit
  // is on.
  h.model.Run.RunActive = true;
  EXPECT_FALSE(enabled(h.model, false, "BtnStart"));
  EXPECT_TRUE(enabled(h.model, false, "BtnExit"));
  // Cleared so the root-target check below depends on the target alone.
  h.model.Run.RunActive = false;

  h.model.params.TargetPath = "/ab";  // three characters: a root, never deleted first
  h.model.EnableControls(true);
  EXPECT_FALSE(enabled(h.model, false, "CbxDelete"));
  // The target edit stays enabled with a root target, so the operator can still choose another
  // one.
  EXPECT_TRUE(enabled(h.model, false, "EdtTarget"));
}

// guarded runs the command; on an escaped exception it runs the failure step, then shows one error
// box, and returns false.
TEST(Guarded, AnEscapedErrorGoesToTheErrorBoxAfterTheFailureStep) {
  struct Case {
    const char* what;
    std::function<void()> command;
    bool succeeds;
    std::vector<std::string> texts;
  };
  // A std::exception puts its what() text in the box; a thrown int gives a box with empty text.
  const Case cases[] = {
      {"success", [] {}, true, {}},
      {"std::exception", [] { throw std::runtime_error("Disk on fire"); }, false, {"Disk on fire"}},
      {"anything else", [] { throw 42; }, false, {""}},
  };
  for (const Case& c : cases) {
    RecorderView view;
    int failedSteps = 0;
    // 99 cannot be a real box count here, so a failure step that never ran fails the check below.
    std::size_t boxesAtFailure = 99;
    const bool ok = guarded(view, c.command, [&] {
      ++failedSteps;
      boxesAtFailure = view.boxes.size();
    });
    EXPECT_EQ(ok, c.succeeds) << c.what;
    EXPECT_EQ(view.boxTexts(), c.texts) << c.what;
    EXPECT_EQ(failedSteps, c.succeeds ? 0 : 1) << c.what;
    // Zero boxes at the failure step proves the step runs before the box is shown.
    if (!c.succeeds) EXPECT_EQ(boxesAtFailure, 0u) << c.what << ": the failure step runs before the box";
    for (const auto& box : view.boxes) EXPECT_EQ(box.kind, RecorderView::Box::Error) << c.what;
  }
}

// Source and Target share one remembered start, while Verify keeps its own, which falls back to
// the target argument until a Verify answer is taken.
TEST(FolderBrowsing, SourceAndTargetShareTheirPathAndVerifyKeepsItsOwn) {
  FolderBrowsing b;
  const Path target = "/discs";
  EXPECT_EQ(b.request(BrowseFor::Source, target).title, "Select the Source Folder");
  EXPECT_EQ(b.request(BrowseFor::Source, target).label, "Source Folder");
  EXPECT_EQ(b.request(BrowseFor::Target, target).title, "Select the Destination Folder");
  EXPECT_EQ(b.request(BrowseFor::Target, target).label, "Destination Folder");
  EXPECT_EQ(b.request(BrowseFor::Verify, target).title, "Select a Disc, or a Folder of Discs, to Verify");
  EXPECT_EQ(b.request(BrowseFor::Verify, target).label, "Disc Folder");
  // Before any answer is taken, Source starts from the empty path.
  EXPECT_EQ(b.request(BrowseFor::Source, target).start, Path());
  EXPECT_EQ(b.request(BrowseFor::Verify, target).start, target) << "at first the target";

  // A cancelled browse and an empty path confirm nothing and move nothing.
  for (const auto& nothing : {std::optional<Path>(), std::optional<Path>(Path())})
    for (const BrowseFor button : {BrowseFor::Source, BrowseFor::Target, BrowseFor::Verify})
      EXPECT_EQ(b.take(button, nothing), std::nullopt);
  // The ignored answers left both starts as they were.
  EXPECT_EQ(b.request(BrowseFor::Target, target).start, Path());
  EXPECT_EQ(b.request(BrowseFor::Verify, target).start, target);

  // take returns the confirmed path and stores it as the start for both Source and Target.
  EXPECT_EQ(b.take(BrowseFor::Source, Path("/archive")), Path("/archive"));
  EXPECT_EQ(b.request(BrowseFor::Target, target).start, Path("/archive")) << "one path for both buttons";
  EXPECT_EQ(b.request(BrowseFor::Verify, target).start, target);

  EXPECT_EQ(b.take(BrowseFor::Verify, Path("/discs/Disc 3")), Path("/discs/Disc 3"));
  // Once Verify holds its own path, the target argument, "/elsewhere" here, no longer moves it.
  EXPECT_EQ(b.request(BrowseFor::Verify, "/elsewhere").start, Path("/discs/Disc 3"));
  EXPECT_EQ(b.request(BrowseFor::Source, target).start, Path("/archive"));
  // Taking through Target also moves Source's start, the other side of the shared path.
  EXPECT_EQ(b.take(BrowseFor::Target, Path("/new")), Path("/new"));
  EXPECT_EQ(b.request(BrowseFor::Source, target).start, Path("/new"));
  EXPECT_EQ(b.request(BrowseFor::Verify, target).start, Path("/discs/Disc 3"));
}

// The model's own browse commands take the same rule: nothing confirmed, nothing changed or saved.
TEST(FolderBrowsing, TheModelIgnoresAnAnswerThatConfirmsNothing) {
  ModelHarness h;
  h.model.params.SourcePath = h.source;
  h.model.params.TargetPath = h.target;
  for (const auto& nothing : {std::optional<Path>(), std::optional<Path>(Path())}) {
    h.model.BtnSourceClick(nothing);
    h.model.BtnTargetClick(nothing);
    // A browse that confirms nothing ends Verify before it starts.
    EXPECT_EQ(h.model.BtnVerifyClick(nothing), VerifyEnd::NotStarted);
  }
  EXPECT_EQ(h.model.params.SourcePath, h.source);
  EXPECT_EQ(h.model.params.TargetPath, h.target);
  // No box, so nothing was reported as an error either.
  EXPECT_TRUE(h.view.boxes.empty());
}

}  // namespace
}  // namespace halvecor

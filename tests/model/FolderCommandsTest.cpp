// The folder browse buttons and edits, the date picker, the file type and the delete-option rule.
#include <gtest/gtest.h>

#include <functional>

#include "HomeHarness.h"
#include "settings/DefaultFolders.h"

namespace halvecor::test {
namespace {

using namespace std::string_literals;

// A started job with a stored first day, so a save that writes it can be told from one that does not.
struct Folders : HomeHarness {
  // The parameter's first day differs from the stored one, so a save that writes it can be seen.
  // The disk reports 7 GB in all and 3 GB free.
  Folders() {
    model.params.FirstDay = "03/15/2012";
    store.values["First Day"] = "01/05/2011"s;
    disk = {ByteCount{7} * kGigabyte, ByteCount{3} * kGigabyte};
  }
  // True once any save has written the SourcePath key.
  bool saved() const { return store.string("SourcePath").has_value(); }
  std::optional<std::string> storedFirstDay() const { return store.string("First Day"); }
  // A path that cannot be created: its parent is a file.
  Path uncreatable() {
    // Writes "plain" as a file, so creating "plain/discs" beneath it must fail.
    ArchiveBuilder::writePatternFile(dir / "plain", 1);
    return dir / "plain" / "discs";
  }
};

TEST(BrowseFolders, ACancelledBrowseChangesNothing) {
  Folders h;
  // nullopt stands for a browse dialog that was closed without a choice.
  h.model.BtnSourceClick(std::nullopt);
  h.model.BtnTargetClick(std::nullopt);
  EXPECT_EQ(h.model.params.SourcePath, h.source);
  EXPECT_EQ(h.model.params.TargetPath, h.target);
  EXPECT_EQ(h.store.commits, 0);
  EXPECT_EQ(h.model.Disk.TargetDiskSize, 0);
}

TEST(BrowseFolders, AChosenSourceIsTakenAndSavedWithoutTheFirstDay) {
  Folders h;
  // The chosen folder holds non-ASCII UTF-8 text. The source is stored, but the stored First Day
  // keeps its old value.
  const Path chosen = h.dir / pathFromText("Aufnahmen \xC3\xBC");  // need not exist
  h.model.BtnSourceClick(chosen);
  EXPECT_EQ(h.model.params.SourcePath, chosen);
  EXPECT_EQ(h.store.string("SourcePath"), pathText(chosen));
  EXPECT_EQ(h.storedFirstDay(), "01/05/2011");
}

TEST(BrowseFolders, AChosenTargetIsCreatedMeasuredAndSaved) {
  Folders h;
  // Missing parents are created too. The free space is read from the harness disk, and delete
  // stays enabled because the path is longer than three characters.
  const Path chosen = h.dir / "new" / pathFromText("\xE6\x97\xA5\xE6\x9C\xAC");
  h.model.BtnTargetClick(chosen);
  EXPECT_TRUE(std::filesystem::is_directory(chosen));
  EXPECT_EQ(h.model.params.TargetPath, chosen);
  EXPECT_EQ(h.model.Disk.TargetDiskFree, 3 * kGigabyte);
  EXPECT_EQ(h.store.string("TargetPath"), pathText(chosen));
  EXPECT_EQ(h.storedFirstDay(), "01/05/2011");
  EXPECT_TRUE(h.model.params.DeleteEnabled);
}

TEST(BrowseFolders, ATargetThatCannotBeCreatedGivesTheDefaultTarget) {
  Folders h;
  const Path bad = h.uncreatable();
  // The failure shows an error box, and the default target is both taken and saved.
  h.model.BtnTargetClick(bad);
  ASSERT_EQ(h.view.boxes.size(), 1u);
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Error);
  EXPECT_EQ(h.view.boxes[0].text, "Unable to write to " + pathText(bad));
  EXPECT_EQ(h.model.params.TargetPath, defaultTargetFolder());
  EXPECT_EQ(h.store.string("TargetPath"), pathText(defaultTargetFolder()));
}

TEST(BrowseFolders, ADriveRootUnchecksAndDisablesDeleteOldFiles) {
  Folders h;
  // Delete Prior is saved as 1 before the rule unchecks it, and the unchecking adds one pump.
  h.model.setDeletePrior(true);
  const int pumps = h.view.pumps;
  h.disk = {1, 1};
  const Path root = std::filesystem::current_path().root_path();  // "/" or "C:\"
  h.model.BtnTargetClick(root);
  EXPECT_FALSE(h.model.params.DeletePrior);
  EXPECT_FALSE(h.model.params.DeleteEnabled);
  EXPECT_EQ(h.view.pumps, pumps + 1) << "unchecking raised the check box's click";
  EXPECT_EQ(h.store.integer("Delete Prior"), 1u) << "saved before the rule unchecked it";
}

TEST(EditFolders, ATypedSourceMustExist) {
  Folders h;
  const auto before = h.model.params.SourcePath;
  // A refused source returns false, shows a Message box, keeps the old source and saves nothing.
  EXPECT_FALSE(h.model.EdtSourceExit(pathText(h.dir / "missing")));
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Source directory does not exist"});
  EXPECT_EQ(h.view.boxes[0].kind, RecorderView::Box::Message);
  EXPECT_EQ(h.model.params.SourcePath, before);
  EXPECT_FALSE(h.saved());

  const Path other = h.dir / pathFromText("\xC3\xA9t\xC3\xA9");
  std::filesystem::create_directories(other);
  EXPECT_TRUE(h.model.EdtSourceExit(pathText(other)));
  EXPECT_EQ(h.model.params.SourcePath, other);
  EXPECT_EQ(h.store.string("SourcePath"), pathText(other));
  EXPECT_EQ(h.storedFirstDay(), "01/05/2011");
}

TEST(EditFolders, ATypedTargetIsCreatedAndSavedWithoutMeasuringTheDrive) {
  Folders h;
  const Path typed = h.dir / "a" / "b";
  EXPECT_TRUE(h.model.EdtTargetExit(pathText(typed)));
  EXPECT_TRUE(std::filesystem::is_directory(typed));
  EXPECT_EQ(h.model.params.TargetPath, typed);
  EXPECT_EQ(h.store.string("TargetPath"), pathText(typed));
  EXPECT_EQ(h.model.Disk.TargetDiskSize, 0);
  EXPECT_TRUE(h.model.params.DeleteEnabled);
}

TEST(EditFolders, ATypedTargetThatCannotBeCreatedKeepsTheOldOne) {
  Folders h;
  // "C:\\" is three characters, so the delete-option rule still disables delete after the typed
  // target is refused.
  h.model.params.TargetPath = "C:\\";  // a drive root: the rule still runs after the failure
  h.model.params.DeleteEnabled = true;
  EXPECT_FALSE(h.model.EdtTargetExit(pathText(h.uncreatable())));
  EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{"Target directory cannot be created!"});
  EXPECT_EQ(h.model.params.TargetPath, Path("C:\\"));
  EXPECT_FALSE(h.model.params.DeleteEnabled);
  EXPECT_FALSE(h.saved());
}

TEST(EditFolders, AnEmptyTargetRaisesTheFolderCreationError) {
  Folders h;
  h.model.params.DeleteEnabled = false;
  try {
    // An empty text throws out of EdtTargetExit instead of showing a box, and the target and
    // DeleteEnabled keep their values.
    h.model.EdtTargetExit("");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unable to create directory");
  }
  EXPECT_TRUE(h.view.boxes.empty());
  EXPECT_EQ(h.model.params.TargetPath, h.target);
  EXPECT_FALSE(h.model.params.DeleteEnabled) << "the rule does not run";
}

struct RuleCase {
  std::string target;
  bool checkedBefore;
  bool checked, enabled;
};

// The two escaped bytes form one UTF-8 character, so "/\xC3\xA9/" counts as three characters and
// is refused: length is counted in characters, not bytes. Delete stays checked only if it was
// checked before and the rule enables it.
TEST(DeleteOptionRule, OnlyATargetLongerThanThreeCharactersMayBeDeletedFirst) {
  for (const auto& c :
       {RuleCase{"C:\\", true, false, false}, RuleCase{"C:\\x", true, true, true},
        RuleCase{"C:\\x", false, false, true}, RuleCase{"", true, false, false},
        RuleCase{"/\xC3\xA9/", true, false, false}, RuleCase{"/\xC3\xA9/x", true, true, true}}) {
    Folders h;
    h.model.params.TargetPath = pathFromText(c.target);
    h.model.params.DeletePrior = c.checkedBefore;
    // Starts with the opposite of the expected flag, so the rule must set it either way.
    h.model.params.DeleteEnabled = !c.enabled;
    h.model.applyDeleteOptionRule();
    EXPECT_EQ(h.model.params.DeletePrior, c.checked) << c.target;
    EXPECT_EQ(h.model.params.DeleteEnabled, c.enabled) << c.target;
  }
}

TEST(DatePicker, APickedDayIsSavedAndWrittenWhenLaterThan1990) {
  Folders h;
  // A 1985 day is taken and saved, but the stored First Day keeps its old value; the 2012 day is
  // written.
  h.model.MonthCalendarCloseUp(makeDay(1985, 1, 1));
  EXPECT_EQ(h.model.params.FirstDay, "01/01/1985");
  EXPECT_EQ(h.model.params.MonthCalendar, makeDay(1985, 1, 1));
  EXPECT_TRUE(h.saved());
  EXPECT_EQ(h.storedFirstDay(), "01/05/2011");

  h.model.MonthCalendarCloseUp(makeDay(2012, 3, 1));
  EXPECT_EQ(h.storedFirstDay(), "03/01/2012");
}

// --- the folder edits before a command -----------------------------------------------------------

// The commands that act on the folders, as the window runs them.
struct FolderCommand {
  const char* name;
  std::function<void(MainModel&)> run;
};
const std::vector<FolderCommand>& folderCommands() {
  // Built once and shared by the tests that loop over every command.
  static const std::vector<FolderCommand> commands{
      {"Start", [](MainModel& m) { m.BtnStartClick(); }},
      {"Make Inf Only", [](MainModel& m) { m.BtnMakeInfClick(); }},
      {"Preview", [](MainModel& m) { m.BtnPreviewClick(); }}};
  return commands;
}

// A window's model with a recorded day, the edits showing the folders in force, and an earlier disc in
// the target that "Delete Old Files First" would remove.
struct EditsBeforeCommands : Folders {
  // A disc from an earlier run; "Delete Old Files First" would remove it, so its presence
  // afterwards shows that nothing was deleted in the old target.
  Path oldDisc = target / "20120301 to 20120301";
  EditsBeforeCommands() {
    // 1 TiB total and free, so space never limits a command.
    disk = {ByteCount{1} << 40, ByteCount{1} << 40};
    archive.file("Line01", "20120310", "a.au", 100);
    ArchiveBuilder(oldDisc).file("Line01", "20120301", "old.au", 100);
    model.params.MonthCalendar = makeDay(2012, 3, 10);
    model.params.ImagesToMake = 1;
    model.params.GbPerImage = 4.3;
    model.params.DeletePrior = true;
    // With the folders shown, each command first checks and takes the edit texts.
    model.FoldersShown = true;
    view.edits = FolderEditTexts{pathText(source), pathText(target)};
  }
};

TEST(EditsBeforeCommands, ATypedFolderIsCheckedAndTakenBeforeTheCommandActs) {
  for (const auto& command : folderCommands()) {
    EditsBeforeCommands h;
    const Path typed = h.dir / "typed" / "discs";
    // Each command must take the typed target, save it and move no focus. Start then writes its
    // disc folder under the new target.
    h.view.edits->target = pathText(typed);
    command.run(h.model);
    EXPECT_EQ(h.model.params.TargetPath, typed) << command.name;
    EXPECT_EQ(h.store.string("TargetPath"), pathText(typed)) << command.name;
    EXPECT_TRUE(h.view.refocused.empty()) << command.name;
    EXPECT_TRUE(std::filesystem::exists(h.oldDisc)) << command.name << ": the old target is left alone";
    if (command.name == std::string("Start"))
      EXPECT_TRUE(std::filesystem::is_directory(typed / "20120310 to 20120310"));
  }
}

TEST(EditsBeforeCommands, ARefusedEditStopsTheCommand) {
  struct Case {
    FolderEdit edit;
    const char* refusal;
  };
  for (const auto& command : folderCommands()) {
    for (const Case& c : {Case{FolderEdit::Source, "Source directory does not exist"},
                          Case{FolderEdit::Target, "Target directory cannot be created!"}}) {
      EditsBeforeCommands h;
      const std::string rejected =
          pathText(c.edit == FolderEdit::Source ? h.dir / "missing" : h.uncreatable());
      (c.edit == FolderEdit::Source ? h.view.edits->source : h.view.edits->target) = rejected;
      const std::string what = std::string(command.name) + " with " + rejected;

      command.run(h.model);
      EXPECT_EQ(h.view.boxTexts(), std::vector<std::string>{c.refusal}) << what;
      EXPECT_EQ(h.view.refocused, std::vector<FolderEdit>{c.edit}) << what;
      // An empty date range and no status-bar labels show that the command never began.
      EXPECT_EQ(h.view.dateRange, "") << what << ": Start did not begin";
      EXPECT_TRUE(h.view.statusBars.empty()) << what << ": no label was written";
      EXPECT_TRUE(std::filesystem::exists(h.oldDisc)) << what;
      EXPECT_EQ(h.model.params.SourcePath, h.source) << what;
      EXPECT_EQ(h.model.params.TargetPath, h.target) << what;

      // Pressed again with the same text: refused, and the operator is not told twice.
      command.run(h.model);
      // The second press adds a refocus but no second box.
      EXPECT_EQ(h.view.boxes.size(), 1u) << what;
      EXPECT_EQ(h.view.refocused.size(), 2u) << what;
      EXPECT_TRUE(std::filesystem::exists(h.oldDisc)) << what;
    }
  }
}

TEST(FileType, TheChosenExtensionIsTakenAndSavedLater) {
  Folders h;
  // The extension takes effect at once but is saved only when the window closes.
  h.model.CbxFileTypeChange(".wav");
  EXPECT_EQ(h.model.params.FileExtension, ".wav");
  EXPECT_FALSE(h.saved());
  h.model.FormCloseQuery();
  EXPECT_EQ(h.store.string("Extension"), ".wav");
}

}  // namespace
}  // namespace halvecor::test

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "discs/FileCopier.h"
#include "inventory/Tables.h"
#include "model/DiscPlan.h"
#include "model/MainForm.h"
#include "model/Outcome.h"
#include "run/RunState.h"
#include "run/RunView.h"
#include "settings/DiskSpace.h"
#include "settings/JobParameters.h"
#include "settings/SettingsStore.h"
#include "util/AppUtil.h"
#include "util/Clock.h"
#include "util/DirectoryLister.h"
#include "util/Locale.h"
#include "util/NameCase.h"

namespace halvecor {

// What the model needs from outside; tests pass fakes.
struct Services {
  SettingsStore& store;
  const Clock& clock;
  LocaleFormat locale;
  RunView& view;
  // Whether a process of that executable name runs (any letter case).
  std::function<bool(std::string_view)> isProcessRunning;
  // Below-normal (true) or normal (false) priority for this process.
  std::function<void(bool)> setBelowNormalPriority;
  // Total and free bytes and the allocation unit of the file system holding a path: every drive
  // query of a run and of its plan goes through here.
  std::function<DiskFigures(const Path&)> diskFigures;
  // Whether a path names a folder that is neither hidden nor system (util/DirectoryLister.h): how the
  // plan finds a line's folder of a day. Tests give here attributes the system they run on has not.
  std::function<bool(const Path&, unsigned long*)> visibleFolder = &isVisibleFolder;
  // Whether the target's file system takes names that differ only in letter case for one
  // (util/NameCase.h).
  std::function<bool(const Path&)> foldsCase = &fileSystemFoldsCase;
  // The calls that put the discs and their labels on the disk (discs/DiscWriter.h); null for the
  // system's own.
  FileSystemCalls* fileSystem = nullptr;
};

// A stored setting that cannot be used, as LoadSettings found it. Its default never stands in for it
// where it decides what a run takes: the window names it at start-up, writes nothing over it, and
// Start, Make Inf Only and Preview wait until the operator sets it; the command line ends naming it.
struct UnusableSetting {
  enum class Kind {
    NoStore,      // the store itself cannot be read (a damaged settings file, a key that cannot be opened)
    OtherType,    // held with another type than its own, or the store failed to give it
    NotADate,     // a "First Day" that reads as no date, an empty text included
    UnknownType,  // an "Extension" other than the two the program knows
    NoFolder,     // a source that is not there; a target that cannot be reached or made
  };
  Kind kind;
  std::string name;     // the setting's name; empty for the store as a whole
  std::string problem;  // what is wrong, naming the setting, the value or file and the reason
  std::string remedy;   // what the operator does about it in the window

  // Whether it holds back Start, Make Inf Only and Preview: everything but a value of another type
  // whose default decides nothing about which recordings go where (a count, a check box).
  bool blocksRuns() const;
};

// Every unusable setting with what to do about it, one paragraph each: the text of start-up's box.
std::string unusableSettingsText(const std::vector<UnusableSetting>& unusable);

// The steps of start-up a front end without the window takes its own way; an empty one is the
// window's. They run in the window's order: the settings are loaded, the calendar takes the first
// day, the overrides are put in where the operator would have typed them, and the rules follow.
struct StartupSteps {
  std::function<void()> loadSettings;  // the window: LoadSettings()
  std::function<Day()> firstDay;       // the window: the stored "First Day" (a text that is no date throws)
  std::function<void()> overrides;     // the window: none
};

// The window's model: the job parameters, the run state, the tables and every command of the main
// window, without a window. The Qt window forwards its events here and renders the state through
// RunView; the command-line front end drives the same model.
//
// Errors that escape a command are thrown as std::exception; the caller shows them in the standard
// error box (the window) or prints them (the command line).
class MainModel {
 public:
  explicit MainModel(Services services);
  MainModel(const MainModel&) = delete;
  MainModel& operator=(const MainModel&) = delete;

  // --- state, read by the window and the tests -------------------------------------------------
  JobParameters params;
  DiskFigures Disk;  // TargetDiskSize and TargetDiskFree; 0 until the first UpdateDiskSpace
  bool StartupDone = false;
  // Set by start-up once the folders are loaded (its step 3): from then on the folder edits show
  // SourcePath and TargetPath; before, they keep their design texts.
  bool FoldersShown = false;
  RunState Run;
  TblLines Lines;
  TblDays Days;
  InventoryTotals Totals;
  // How the last Start's deletion of the previous jobs ended (complete when it deleted nothing).
  DeleteResult PreviousJobs;
  ByteCount ImageBytesCopied = 0;
  ByteCount ImageMegabytes = 0;
  const LocaleFormat& locale() const { return s_.locale; }
  const Clock& clock() const { return s_.clock; }

  // --- start-up and closing (model/Startup.cpp) --------------------------------------------------
  // The deferred start-up steps; args are the program's arguments without the program name. A front
  // end without the window does some steps its own way (steps), in the same order.
  // Settings that cannot be used (Unusable) are shown in one error box once every step has run.
  void WMStartup(const std::vector<std::string>& args, const StartupSteps& steps = {});
  // Saves the settings, "First Day" included; the window closes whatever happens.
  void FormCloseQuery();

  // --- settings (model/SettingsCommands.cpp) -----------------------------------------------------
  // Reads every value on its own: a value the store lacks takes its default; one it holds but that
  // cannot be used goes to Unusable, and the job keeps the stored text where there is one (a folder
  // that is not there, a first day that is no date) so that the window shows it. The folders are taken
  // as fullPath takes them. A missing stored target is created where the folder that holds it is there
  // (with createTarget false, a look that must change nothing, it is only checked that it could be);
  // a target under a folder that is not there (a drive not plugged in, a share offline) is unusable.
  void LoadSettings(bool createTarget = true);
  // Set by LoadSettings: what the store holds but a run cannot use, in reading order.
  std::vector<UnusableSetting> Unusable;
  // The unusable setting of that name that holds back runs, or nullptr.
  const UnusableSetting* blocking(std::string_view name) const;
  // Start, Make Inf Only and Preview ask this first: false (after an error box naming every setting
  // still unusable) when one holds them back. A stored folder that is there again is taken.
  bool settingsHold();
  // Values that cannot be used are never written over (an unreadable store not at all: a save that
  // would store the first day then says so). Errors are shown in the standard error box.
  void SaveSettings(bool saveFirstDay);
  void SaveDefaultSizes();

  // --- capacity and count (model/MediaCommands.cpp) ----------------------------------------------
  void UpdateDiskSpace();
  void UpdateImageSpace();
  // The count rule. The window calls these after it stored the new value in params.
  void SEdtNumberChange();
  void EdtMaxGBChange();
  void setImagesToMake(int count);  // a program assignment: held within 1..50, runs the rule
  void setGbPerImage(double gb);    // a program assignment: held within 0.5..100, runs the rule
  // The capacity as its box shows it: the value the run uses, in the general form (4.25, 5, 0,5).
  std::string GbPerImageText() const;
  // What a box takes when the operator leaves it with a text outside its range: the nearest bound;
  // a text that reads as no number reads as the minimum.
  double heldGbPerImage(std::string_view typed) const;
  // The capacity as its box reads while the operator types in it: the number typed (150, 0), or
  // the minimum for a text that reads as none.
  double typedGbPerImage(std::string_view typed) const;
  static int heldImagesToMake(std::string_view typed);
  // The count as its box reads while the operator types in it, before it is held to its range: a
  // whole number of up to nine digits as typed (80, 0), anything else the minimum.
  static int typedImagesToMake(std::string_view typed);
  void DvdDefaultClick();
  void BluRayDefaultClick();
  void SetDefaultDVDClick();
  void SetDefaultBluRayClick();
  void ResetTodefaultDVDClick();
  void ResetToDefaultBluRayClick();
  void CbxDeleteClick();
  void setDeletePrior(bool checked);  // the check box changed; raises CbxDeleteClick when it did

  // --- folders, file type and date (model/FolderCommands.cpp) -----------------------------------
  // chosen is the browser's confirmed folder, nullopt when the operator cancelled.
  void BtnSourceClick(const std::optional<Path>& chosen);
  void BtnTargetClick(const std::optional<Path>& chosen);
  // Return false when the window must move the focus back to the edit.
  bool EdtSourceExit(const std::string& text);
  bool EdtTargetExit(const std::string& text);
  // Start, Make Inf Only and Preview never act on a folder whose edit shows another text than the
  // folder in force: that edit's exit check runs first, and false means it refused (the focus has
  // been sent back to the edit) and the command must not run. A text whose check refused it last
  // time is refused again without a second box: the check ran as the operator pressed the button.
  // Always true during a run, whose folders are fixed, and for a front end without edits.
  bool folderEditsHold();
  void MonthCalendarCloseUp(Day picked);
  void CbxFileTypeChange(const std::string& extension);
  void applyDeleteOptionRule();

  // --- the window's form (model/FormCommands.cpp) -----------------------------------------------
  // What a window sets up once its controls are built: the file type, start-up still to come, idle.
  void FormCreate();
  // The enabled state of every control that busy, idle, a command still unwinding and the delete
  // option decide, for a window busy or idle; the window applies it as it is.
  std::vector<ControlEnabled> EnabledStates(bool busy) const;

  // --- busy, idle and cancel (model/RunStateCommands.cpp) ----------------------------------------
  void EnableControls(bool Enable);
  void BtnCancelClick();

  // --- inventory (model/InventoryCommands.cpp) ---------------------------------------------------
  void FindLines();
  void FindDays();

  // --- image building (model/BuildCommands.cpp) --------------------------------------------------
  void CopyImage();
  bool WriteAutorunFiles();  // throws when a file cannot be written
  void BtnMakeInfClick();
  // Start: makes the discs and says how it ended. An error that ends it is in the outcome (Failed),
  // the window left busy as the error found it. Refused at once while a run is active.
  Outcome Start();
  // The windows' Start button: Start, with an error that ended it thrown for the standard error box.
  RunEnd BtnStartClick();
  void MakeNextImage();
  // The discs Start would make now, copying, creating and saving nothing; adjust answers the space
  // check's question. cancelRequested, when given, is asked at every step and ends the plan.
  DiscPlan PlanDiscs(bool adjust, std::function<bool()> cancelRequested = {}) const;
  // The window's "Preview": shows what Start would make now. Does nothing while a run is active.
  void BtnPreviewClick();
  // The events of VrCopyFile, raised for every file CopyImage copies.
  void VrCopyFileBeforeOpen(ByteCount Size);
  void VrCopyFileProgress(ByteCount BytesCopied);
  void VrCopyFileAfterCopy();

  // --- checking discs (model/VerifyCommands.cpp) -------------------------------------------------
  // The window's "Verify Disc...": checks the discs in chosen (a disc, a drive holding one, or a folder
  // of discs) against their manifests, busy as a run is busy, with the file bar on the file being read,
  // the total bar on the bytes of every disc, the disc on the status line and Cancel as for a run.
  // At the end the status bar says whether every disc is whole and the view lists each disc's
  // verdict. Writes nothing, saves nothing; does nothing for no folder or while a command is running.
  VerifyEnd BtnVerifyClick(const std::optional<Path>& chosen);

 private:
  bool folderEditHolds(FolderEdit edit, const std::string& text);
  // The operator has set the setting of that name: it is no longer unusable.
  void settingSet(std::string_view name);
  // Why a stored target cannot take discs now (it cannot be reached or made), or nullopt; create: it
  // is made when it can be.
  static std::optional<std::string> targetTrouble(const Path& target, bool create);
  RunEnd runStart(Outcome& outcome);  // Start's steps; a refusal says why in outcome
  // The deletions of a run (model/DeleteCommands.cpp).
  void removeUnfinishedDiscs(const std::string& firstDayName);
  void deletePreviousJobs();
  DeleteResult deleteOutOfSight(const Path& folder);
  void removeLeftoverDeletions();

  Services s_;
  // The texts the folder edits' exit checks refused last, until a check accepts one.
  std::optional<std::string> refusedSource_, refusedTarget_;
  FileSystemCalls systemFiles_;
  FileSystemCalls& files_ = s_.fileSystem ? *s_.fileSystem : systemFiles_;
  TAppUtil AppUtil;
  FileCopier VrCopyFile;

  // Hands VrCopyFile's events to the handlers above and its pumps to the view.
  class CopyFileEvents final : public CopyEvents {
   public:
    explicit CopyFileEvents(MainModel& model) : m_(model) {}
    void beforeOpen(ByteCount size) override { m_.VrCopyFileBeforeOpen(size); }
    void progress(ByteCount bytesCopied) override { m_.VrCopyFileProgress(bytesCopied); }
    void afterCopy() override { m_.VrCopyFileAfterCopy(); }
    void pump() override { m_.s_.view.pump(); }

   private:
    MainModel& m_;
  };
  CopyFileEvents VrCopyFileEvents{*this};
};

}  // namespace halvecor

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "build/FileCopier.h"
#include "inventory/Tables.h"
#include "model/DiscPlan.h"
#include "settings/DiskSpace.h"
#include "settings/JobParameters.h"
#include "settings/SettingsStore.h"
#include "util/AppUtil.h"
#include "util/Clock.h"
#include "util/Locale.h"
#include "util/RunState.h"
#include "util/RunView.h"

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
  // The calls that put the discs and their labels on the disk (build/DiscWriter.h); null for the
  // system's own.
  FileSystemCalls* fileSystem = nullptr;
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
  JobParameters P;
  DiskFigures Disk;  // TargetDiskSize and TargetDiskFree; 0 until the first UpdateDiskSpace
  bool StartupDone = false;
  // Set by start-up once the folders are loaded (its step 3): from then on the folder edits show
  // SourcePath and TargetPath; before, they keep their design texts.
  bool FoldersShown = false;
  RunState Run;
  TblLines Lines;
  TblDays Days;
  InventoryTotals Totals;
  ByteCount ImageBytesCopied = 0;
  ByteCount ImageMegabytes = 0;
  const LocaleFormat& locale() const { return s_.locale; }
  const Clock& clock() const { return s_.clock; }

  // --- start-up and closing (model/Startup.cpp) --------------------------------------------------
  // The deferred start-up steps; args are the program's arguments without the program name.
  // Throws when the first day cannot be read (the later steps then do not run).
  void WMStartup(const std::vector<std::string>& args);
  // Saves the settings, "First Day" included; the window closes whatever happens.
  void FormCloseQuery();

  // --- settings (model/SettingsCommands.cpp) -----------------------------------------------------
  // Creates the stored target folder, falling back to the default target when it cannot be made;
  // with createTarget false (a look that must change nothing) the stored target is kept as it is.
  void LoadSettings(bool createTarget = true);
  void SaveSettings(bool SaveFirstDay);  // errors are shown in the standard error box
  void SaveDefaultSizes();

  // --- capacity and count (model/MediaCommands.cpp) ----------------------------------------------
  void UpdateDiskSpace();
  void UpdateImageSpace();
  // The count rule. The window calls these after it stored the new value in P.
  void SEdtNumberChange();
  void EdtMaxGBChange();
  void setImagesToMake(int count);  // a program assignment: held within 1..50, runs the rule
  void setGbPerImage(double gb);    // a program assignment: held within 0.5..100, runs the rule
  // The capacity as its box shows it: the value the run uses, in the general form (4.25, 5, 0,5).
  std::string GbPerImageText() const;
  // What a box takes when the operator leaves it with a text outside its range: the nearest bound;
  // a text that reads as no number reads as the minimum.
  double heldGbPerImage(std::string_view typed) const;
  static int heldImagesToMake(std::string_view typed);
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
  void MonthCalendarCloseUp(Day picked);
  void CbxFileTypeChange(const std::string& extension);
  void applyDeleteOptionRule();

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
  // Returns at once while a run is active. Errors of the copy escape it; the window stays busy.
  void BtnStartClick();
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

 private:
  void removeUnfinishedDiscs(const std::string& firstDayName);
  bool deletePreviousJobs();

  Services s_;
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

#include "model/MainModel.h"
#include "settings/FirstDay.h"
#include "util/Process.h"

namespace halvecor {

void MainModel::WMStartup(const std::vector<std::string>& args, const StartupSteps& steps) {
  if (steps.loadSettings)
    steps.loadSettings();
  else
    LoadSettings();
  const bool recorderRunning = s_.isProcessRunning && s_.isProcessRunning(kRecorderExe);
  if (s_.setBelowNormalPriority) s_.setBelowNormalPriority(recorderRunning || hasLowPrioritySwitch(args));
  FoldersShown = true;
  s_.view.parametersChanged();
  // An unreadable first day ends start-up here: StartupDone stays false, so the count rule of the
  // number box stays off for the rest of the program.
  params.MonthCalendar = steps.firstDay ? steps.firstDay() : readFirstDay(params.FirstDay, s_.locale);
  s_.view.parametersChanged();
  if (steps.overrides) steps.overrides();
  applyDeleteOptionRule();
  UpdateDiskSpace();
  StartupDone = true;
  SEdtNumberChange();
}

void MainModel::FormCloseQuery() {
  SaveSettings(true);
}

}  // namespace halvecor

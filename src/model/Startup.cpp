#include "model/MainModel.h"
#include "settings/FirstDay.h"
#include "settings/SettingNames.h"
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
  // A stored first day that cannot be used gives the calendar no day: it keeps its own until the
  // operator picks one, and nothing runs from it meanwhile (settingsHold).
  if (steps.firstDay)
    params.MonthCalendar = steps.firstDay();
  else if (!blocking(setting::kFirstDay))
    params.MonthCalendar = readFirstDay(params.FirstDay, s_.locale);
  s_.view.parametersChanged();
  if (steps.overrides) steps.overrides();
  applyDeleteOptionRule();
  UpdateDiskSpace();
  StartupDone = true;
  SEdtNumberChange();
  // Told once the window shows everything it could load.
  if (!Unusable.empty()) s_.view.showError(unusableSettingsText(Unusable));
}

void MainModel::FormCloseQuery() {
  SaveSettings(true);
}

}  // namespace halvecor

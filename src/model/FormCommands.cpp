#include "model/MainForm.h"
#include "model/MainModel.h"
#include "util/VersionInfo.h"

namespace halvecor {

void MainModel::FormCreate() {
  params.FileExtension = ".au";
  StartupDone = false;
  EnableControls(true);
  // CbxLimitDays, SedMaxDays and LblLimitDays stay hidden for the program's life, as do the file type.
}

std::vector<ControlEnabled> MainModel::EnabledStates(bool busy) const {
  return enabledStates({busy, Run.RunActive, params.DeleteEnabled});
}

std::string windowTitle(const Path& executable) {
  return "Halvecor  v" + GetFileVersion(executable);
}

}  // namespace halvecor

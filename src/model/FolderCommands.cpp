#include "model/FolderBrowsing.h"
#include "model/MainModel.h"
#include "settings/DefaultFolders.h"
#include "settings/SettingNames.h"
#include "util/Folders.h"
#include "util/Formats.h"
#include "util/FullPath.h"

namespace halvecor {

namespace {

// Characters, not bytes: a root such as "C:\" is three whatever the letters are.
std::size_t characterCount(const Path& path) {
  std::size_t count = 0;
  for (const char c : pathText(path))
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  return count;
}

}  // namespace

void MainModel::BtnSourceClick(const std::optional<Path>& chosen) {
  // A cancelled browse leaves the source alone, whatever the browser last showed.
  const auto folder = confirmedFolder(chosen);
  if (!folder) return;
  params.SourcePath = fullPath(*folder);
  settingSet(setting::kSourcePath);
  s_.view.parametersChanged();
  SaveSettings(false);
}

void MainModel::BtnTargetClick(const std::optional<Path>& chosen) {
  const auto folder = confirmedFolder(chosen);
  if (!folder) return;
  Path target = fullPath(*folder);
  if (!ForceDirectories(target)) {
    s_.view.showError("Unable to write to " + pathText(target));
    target = defaultTargetFolder();
  }
  params.TargetPath = target;
  settingSet(setting::kTargetPath);
  s_.view.parametersChanged();
  UpdateDiskSpace();
  SaveSettings(false);
  applyDeleteOptionRule();
}

// A typed folder is taken as every other program takes the same text (util/FullPath.h); the edit then
// shows it so.
bool MainModel::EdtSourceExit(const std::string& text) {
  const Path source = fullPath(pathFromText(text));
  if (!DirectoryExists(source)) {
    refusedSource_ = text;
    s_.view.showMessage("Source directory does not exist");
    return false;
  }
  refusedSource_.reset();
  params.SourcePath = source;
  settingSet(setting::kSourcePath);
  s_.view.parametersChanged();
  SaveSettings(false);
  return true;
}

bool MainModel::EdtTargetExit(const std::string& text) {
  const Path target = fullPath(pathFromText(text));
  // An empty text makes ForceDirectories throw; that error is the caller's to show, and the text
  // stays refused. A device path is no folder that can be created.
  refusedTarget_ = text;
  // The stored target that could not be reached, left as it is shown: made only where the folder that
  // holds it is back, never with its parents somewhere it was not meant to be.
  const auto* stored = blocking(setting::kTargetPath);
  const bool unreachable = stored && stored->kind == UnusableSetting::Kind::NoFolder &&
                           target == params.TargetPath && targetTrouble(target, true);
  const bool created = !unreachable && ForceDirectories(target);
  if (created) {
    refusedTarget_.reset();
    params.TargetPath = target;
    settingSet(setting::kTargetPath);
    s_.view.parametersChanged();
    SaveSettings(false);
  } else {
    s_.view.showMessage("Target directory cannot be created!");
  }
  applyDeleteOptionRule();
  return created;
}

bool MainModel::folderEditsHold() {
  if (!FoldersShown || Run.RunActive) return true;
  const auto edits = s_.view.folderEdits();
  if (!edits) return true;
  return folderEditHolds(FolderEdit::Source, edits->source) &&
         folderEditHolds(FolderEdit::Target, edits->target);
}

bool MainModel::folderEditHolds(FolderEdit edit, const std::string& text) {
  const bool source = edit == FolderEdit::Source;
  if (text == pathText(source ? params.SourcePath : params.TargetPath)) return true;
  const auto& refused = source ? refusedSource_ : refusedTarget_;
  const bool accepted = refused != text && (source ? EdtSourceExit(text) : EdtTargetExit(text));
  if (!accepted) s_.view.refocusFolderEdit(edit);
  return accepted;
}

void MainModel::MonthCalendarCloseUp(Day picked) {
  params.MonthCalendar = picked;
  params.FirstDay = format::date(picked, s_.locale);
  settingSet(setting::kFirstDay);
  SaveSettings(true);
}

void MainModel::CbxFileTypeChange(const std::string& extension) {
  params.FileExtension = extension;
}

void MainModel::applyDeleteOptionRule() {
  if (characterCount(params.TargetPath) > 3) {
    params.DeleteEnabled = true;
  } else {
    setDeletePrior(false);
    params.DeleteEnabled = false;
  }
  s_.view.parametersChanged();
}

}  // namespace halvecor

// How the window renders the model: texts, bars, the busy and idle states, the boxes and the pump.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <cmath>

#include "app/Dialogs.h"
#include "app/QtText.h"
#include "app/TFrmMain.h"

namespace halvecor::app {

QString TFrmMain::statusBarText() const {
  return StatusBarText->text();
}

void TFrmMain::setStatusLine(std::string_view text) {
  LblStatus->setText(toQ(text));
}
void TFrmMain::setStatusBar(std::string_view text) {
  StatusBarText->setText(toQ(text));
}
void TFrmMain::setSizeSummary(std::string_view text) {
  EdtMB->setText(toQ(text));
}
void TFrmMain::setDateRange(std::string_view text) {
  LblStartingDate->setText(toQ(text));
}
void TFrmMain::setImageSpace(std::string_view text) {
  LblImageSpace->setText(toQ(text));
}

namespace {
int percentValue(double percent) {
  if (!std::isfinite(percent)) return 0;
  return static_cast<int>(std::lround(std::clamp(percent, 0.0, 100.0)));
}
}  // namespace

void TFrmMain::setFileProgress(double percent) {
  ProgressBarFile->setValue(percentValue(percent));
}
void TFrmMain::setTotalProgress(double percent) {
  ProgressBarTotal->setValue(percentValue(percent));
}

void TFrmMain::setBusy(bool busy) {
  busy_ = busy;
  applyEnabledStates();
  applyCursor();
}

void TFrmMain::setWaitCursor(bool wait) {
  walkWait_ = wait;
  applyCursor();
}

void TFrmMain::applyCursor() {
  const bool wait = busy_ || walkWait_;
  if (wait && !cursorOverridden_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorOverridden_ = true;
  } else if (!wait && cursorOverridden_) {
    QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
  }
}

// The model's enabled states (model/MainForm.h): Make Inf Only, the close box, the bars and the labels
// keep theirs.
void TFrmMain::applyEnabledStates() {
  for (const ControlEnabled& state : model_->EnabledStates(busy_))
    if (const auto it = controls_.find(state.control->name); it != controls_.end())
      it->second->setEnabled(state.enabled);
}

void TFrmMain::parametersChanged() {
  showParameters();
}

void TFrmMain::showFolder(QLineEdit* edit, const Path& folder, std::optional<Path>& shown) {
  if (shown == folder) return;
  shown = folder;
  if (edit->text() != pathToQ(folder)) edit->setText(pathToQ(folder));
}

// Shows the job parameters. A control that already shows the value is left alone, so an edit the
// operator is typing in keeps its text and cursor.
void TFrmMain::showParameters() {
  JobParameters& p = model_->params;
  syncing_ = true;
  if (model_->FoldersShown) {
    showFolder(EdtSource, p.SourcePath, shownSource_);
    showFolder(EdtTarget, p.TargetPath, shownTarget_);
  }
  // A day the picker cannot show is held to its range; the model then takes the day shown, so the
  // run starts from the day the operator sees.
  const QDate day = toQDate(p.MonthCalendar);
  if (MonthCalendar->date() != day) MonthCalendar->setDate(day);
  if (MonthCalendar->date() != day) p.MonthCalendar = fromQDate(MonthCalendar->date());
  if (MainModel::typedImagesToMake(fromQ(SEdtNumber->text())) != p.ImagesToMake)
    SEdtNumber->setValue(p.ImagesToMake);
  if (SedMaxDays->value() != p.MaxDaysPerImage) SedMaxDays->setValue(p.MaxDaysPerImage);
  if (model_->typedGbPerImage(fromQ(EdtMaxGB->text())) != p.GbPerImage) EdtMaxGB->setValue(p.GbPerImage);
  CbxDelete->setChecked(p.DeletePrior);
  CbxMonthBreak->setChecked(p.BreakAtEndOfMonth);
  CbxMakeInfFiles->setChecked(p.MakeInfFiles);
  CbxMakeChecksumFiles->setChecked(p.MakeChecksumFiles);
  CbxLimitDays->setChecked(p.LimitDays);
  const int type = CbxFileType->findData(toQ(p.FileExtension));
  if (type >= 0) CbxFileType->setCurrentIndex(type);
  syncing_ = false;
  applyEnabledStates();
}

TFrmMain::BoxScope::~BoxScope() {
  if (window_.isVisible() && !QApplication::activeWindow()) window_.activateWindow();
}

bool TFrmMain::askWarningYesNo(std::string_view text) {
  const BoxScope box(*this);
  return env_.dialogs.askWarningYesNo(this, toQ(text));
}
void TFrmMain::showError(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showError(this, toQ(text));
}
void TFrmMain::showWarning(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showWarning(this, toQ(text));
}
void TFrmMain::showMessage(std::string_view text) {
  const BoxScope box(*this);
  env_.dialogs.showMessage(this, toQ(text));
}

void TFrmMain::showPlanPreview(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const auto& line : lines) shown << toQ(line);
  const BoxScope box(*this);
  env_.dialogs.showPlanPreview(this, shown);
}

void TFrmMain::showVerifyResult(const std::vector<std::string>& lines) {
  QStringList shown;
  for (const auto& line : lines) shown << toQ(line);
  const BoxScope box(*this);
  env_.dialogs.showVerifyResult(this, shown);
}

void TFrmMain::pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace halvecor::app

#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app/Environment.h"
#include "model/FolderBrowsing.h"
#include "model/MainModel.h"
#include "model/WindowModel.h"
#include "run/RunView.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDate;
class QDateEdit;
class QDoubleSpinBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QToolButton;

namespace halvecor::app {

// The main window. Thin: it builds the controls, forwards their events to the model and renders the
// model's state; every rule lives in MainModel. Controls carry their names as object names.
//
// Re-entry: during a run, and during Verify Disc's check, the model pumps this window's events. Only
// Cancel, the close box and "Make Inf Only" can act then; everything else is disabled by the busy
// state, and Start, Preview and Verify Disc stay disabled until the running command has returned, even
// when a Cancel made the window idle.
class TFrmMain final : public QWidget, private RunView {
  Q_OBJECT
 public:
  explicit TFrmMain(Environment env, QWidget* parent = nullptr);
  ~TFrmMain() override;

  MainModel& model() { return *model_; }
  // The status bar's one text.
  QString statusBarText() const;
  // True once the deferred start-up has run (successfully or not).
  bool startupRan() const { return startupRan_; }

 Q_SIGNALS:
  void startupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // RunView
  void setStatusLine(std::string_view text) override;
  void setStatusBar(std::string_view text) override;
  void setSizeSummary(std::string_view text) override;
  void setDateRange(std::string_view text) override;
  void setImageSpace(std::string_view text) override;
  void setFileProgress(double percent) override;
  void setTotalProgress(double percent) override;
  void setBusy(bool busy) override;
  void setWaitCursor(bool wait) override;
  void parametersChanged() override;
  bool askWarningYesNo(std::string_view text) override;
  void showError(std::string_view text) override;
  void showWarning(std::string_view text) override;
  void showMessage(std::string_view text) override;
  void showPlanPreview(const std::vector<std::string>& lines) override;
  void showVerifyResult(const std::vector<std::string>& lines) override;
  std::optional<FolderEditTexts> folderEdits() const override;
  void refocusFolderEdit(FolderEdit edit) override;
  void pump() override;

  // While a modal box or the folder browser is up. When it has gone and left no window of the
  // program active (a window manager may not give the activation back), this window takes it again,
  // and with it the control that had the focus gets it back.
  class BoxScope {
   public:
    explicit BoxScope(TFrmMain& window) : window_(window) {}
    ~BoxScope();
    BoxScope(const BoxScope&) = delete;
    BoxScope& operator=(const BoxScope&) = delete;

   private:
    TFrmMain& window_;
  };

  void centreOnScreen();
  void buildControls();
  QWidget* makeControl(const FormControl& row, QWidget* parent);
  QWidget* makeCapacityEdit(double value, QWidget* parent);
  void bindControls();
  void connectControls();
  void placeControls();
  void WMStartup();
  void showParameters();
  void applyEnabledStates();
  void applyCursor();
  // A command whose error goes to the standard error box (model/WindowModel.h).
  template <class F>
  bool guarded(F&& command) {
    return halvecor::guarded(*this, std::forward<F>(command));
  }
  // Opens the folder browser for a button; the folder it confirmed, if any.
  std::optional<Path> browse(BrowseFor button);

  void BtnStartClick();
  void BtnSourceClick();
  void BtnTargetClick();
  void BtnVerifyClick();
  void SEdtNumberChange();
  void EdtMaxGBChange();
  void EdtSourceExit();
  void EdtTargetExit();
  void MonthCalendarCloseUp(const QDate& picked);
  void showFolder(QLineEdit* edit, const Path& folder, std::optional<Path>& shown);

  Environment env_;
  std::unique_ptr<MainModel> model_;
  bool startupRan_ = false;
  bool shownOnce_ = false;
  bool busy_ = false;
  bool walkWait_ = false;
  bool cursorOverridden_ = false;
  bool syncing_ = false;
  QWidget* calendarPopup_ = nullptr;
  // The folders the edits were last given; an edit is refreshed only when its folder changes, so a
  // text the exit check rejected stays in the edit.
  std::optional<Path> shownSource_, shownTarget_;
  FolderBrowsing browsing_;  // where the folder browser opens for each button
  // The widgets of the form, by the names of their rows.
  std::map<std::string_view, QWidget*> controls_;

 public:
  // Controls, named as the window's controls are named.
  QLabel* LblStatus = nullptr;
  QLabel* LblStartingDate = nullptr;
  QDateEdit* MonthCalendar = nullptr;
  QLineEdit* EdtMB = nullptr;
  QFrame* br = nullptr;
  QLabel* Label3 = nullptr;
  QToolButton* BtnSource = nullptr;
  QLineEdit* EdtSource = nullptr;
  QLabel* Label4 = nullptr;
  QToolButton* BtnTarget = nullptr;
  QLineEdit* EdtTarget = nullptr;
  QLabel* Label2 = nullptr;
  QSpinBox* SEdtNumber = nullptr;
  QLabel* LblImageSpace = nullptr;
  QCheckBox* CbxDelete = nullptr;
  QPushButton* DvdDefault = nullptr;
  QLabel* Label5 = nullptr;
  QDoubleSpinBox* EdtMaxGB = nullptr;
  QPushButton* BluRayDefault = nullptr;
  QCheckBox* CbxMonthBreak = nullptr;
  QCheckBox* CbxMakeInfFiles = nullptr;
  QCheckBox* CbxMakeChecksumFiles = nullptr;
  QPushButton* BtnStart = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnExit = nullptr;
  QPushButton* BtnMakeInf = nullptr;
  QPushButton* BtnPreview = nullptr;
  QPushButton* BtnVerify = nullptr;
  QLabel* Label13 = nullptr;
  QComboBox* CbxFileType = nullptr;
  QCheckBox* CbxLimitDays = nullptr;
  QSpinBox* SedMaxDays = nullptr;
  QLabel* LblLimitDays = nullptr;
  QLabel* Label6 = nullptr;
  QProgressBar* ProgressBarFile = nullptr;
  QLabel* Label7 = nullptr;
  QProgressBar* ProgressBarTotal = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusBarText = nullptr;
  QMenu* PmuDvdDefault = nullptr;
  QMenu* PmuBluRayDefault = nullptr;
  QAction* SetDefaultDVD = nullptr;
  QAction* ResetTodefaultDVD = nullptr;
  QAction* Cancel1 = nullptr;
  QAction* SetDefaultBluRay = nullptr;
  QAction* ResetToDefaultBluRay = nullptr;
  QAction* MenuItem2 = nullptr;
};

}  // namespace halvecor::app

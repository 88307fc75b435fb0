// The window's events: each is forwarded to the model, with the value the control now holds.
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSessionManager>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "app/Dialogs.h"
#include "app/QtText.h"
#include "app/TFrmMain.h"

namespace halvecor::app {

void TFrmMain::connectControls() {
  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { guarded([this] { model_->BtnCancelClick(); }); });
  connect(BtnExit, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnMakeInf, &QPushButton::clicked, this,
          [this] { guarded([this] { model_->BtnMakeInfClick(); }); });
  connect(BtnPreview, &QPushButton::clicked, this,
          [this] { guarded([this] { model_->BtnPreviewClick(); }); });
  connect(BtnVerify, &QPushButton::clicked, this, [this] { BtnVerifyClick(); });
  connect(BtnSource, &QToolButton::clicked, this, [this] { BtnSourceClick(); });
  connect(BtnTarget, &QToolButton::clicked, this, [this] { BtnTargetClick(); });

  // The spin boxes read as their texts. A box's own signals give a typed text only once it is a value
  // of its range; its editor's give every keystroke, and the leaving of the box the text it was held
  // to.
  connect(SEdtNumber->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { SEdtNumberChange(); });
  connect(SEdtNumber, &QSpinBox::valueChanged, this, [this] { SEdtNumberChange(); });
  connect(SEdtNumber, &QSpinBox::editingFinished, this, [this] { SEdtNumberChange(); });
  connect(SedMaxDays, &QSpinBox::valueChanged, this, [this](int value) {
    if (syncing_) return;
    model_->params.MaxDaysPerImage = value;
    guarded([this] { model_->SEdtNumberChange(); });
  });
  connect(EdtMaxGB->findChild<QLineEdit*>(), &QLineEdit::textChanged, this, [this] { EdtMaxGBChange(); });
  connect(EdtMaxGB, &QDoubleSpinBox::valueChanged, this, [this] { EdtMaxGBChange(); });
  connect(EdtMaxGB, &QDoubleSpinBox::editingFinished, this, [this] { EdtMaxGBChange(); });
  connect(CbxDelete, &QCheckBox::toggled, this, [this](bool checked) {
    if (syncing_) return;
    model_->params.DeletePrior = checked;
    guarded([this] { model_->CbxDeleteClick(); });
  });
  connect(CbxMonthBreak, &QCheckBox::toggled, this, [this](bool checked) {
    if (!syncing_) model_->params.BreakAtEndOfMonth = checked;
  });
  connect(CbxMakeInfFiles, &QCheckBox::toggled, this, [this](bool checked) {
    if (!syncing_) model_->params.MakeInfFiles = checked;
  });
  connect(CbxMakeChecksumFiles, &QCheckBox::toggled, this, [this](bool checked) {
    if (!syncing_) model_->params.MakeChecksumFiles = checked;
  });
  connect(CbxLimitDays, &QCheckBox::toggled, this, [this](bool checked) {
    if (!syncing_) model_->params.LimitDays = checked;
  });
  connect(CbxFileType, &QComboBox::currentIndexChanged, this, [this](int) {
    if (syncing_) return;
    guarded([this] { model_->CbxFileTypeChange(fromQ(CbxFileType->currentData().toString())); });
  });

  connect(MonthCalendar, &QDateEdit::dateChanged, this, [this](const QDate& date) {
    if (!syncing_) model_->params.MonthCalendar = fromQDate(date);
  });

  // The user is logging off or the computer is shutting down: the desktop asks for the data to be
  // saved, as closing saves it.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(application, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { guarded([this] { model_->FormCloseQuery(); }); });

  connect(DvdDefault, &QPushButton::clicked, this,
          [this] { guarded([this] { model_->DvdDefaultClick(); }); });
  connect(BluRayDefault, &QPushButton::clicked, this,
          [this] { guarded([this] { model_->BluRayDefaultClick(); }); });
  connect(DvdDefault, &QPushButton::customContextMenuRequested, this,
          [this](const QPoint& at) { PmuDvdDefault->popup(DvdDefault->mapToGlobal(at)); });
  connect(BluRayDefault, &QPushButton::customContextMenuRequested, this,
          [this](const QPoint& at) { PmuBluRayDefault->popup(BluRayDefault->mapToGlobal(at)); });
  connect(SetDefaultDVD, &QAction::triggered, this,
          [this] { guarded([this] { model_->SetDefaultDVDClick(); }); });
  connect(ResetTodefaultDVD, &QAction::triggered, this,
          [this] { guarded([this] { model_->ResetTodefaultDVDClick(); }); });
  connect(SetDefaultBluRay, &QAction::triggered, this,
          [this] { guarded([this] { model_->SetDefaultBluRayClick(); }); });
  connect(ResetToDefaultBluRay, &QAction::triggered, this,
          [this] { guarded([this] { model_->ResetToDefaultBluRayClick(); }); });
}

void TFrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  centreOnScreen();
  // The start-up steps run from the event loop once the window is on screen, before any command.
  QTimer::singleShot(0, this, [this] { WMStartup(); });
}

void TFrmMain::WMStartup() {
  guarded([this] { model_->WMStartup(env_.args); });
  startupRan_ = true;
  showParameters();
  Q_EMIT startupFinished();
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  guarded([this] { model_->FormCloseQuery(); });
  // Closing in the middle of a run (or of a disc check) cancels it: the file being copied is finished,
  // nothing after it starts, and the program ends once the run has unwound.
  if (model_->Run.RunActive) guarded([this] { model_->BtnCancelClick(); });
  event->accept();
}

// Leaving an edit for another control of this window is its "exit"; losing the focus to another
// window (a message box, the folder browser) is not.
bool TFrmMain::eventFilter(QObject* watched, QEvent* event) {
  // The drop-down calendar closed (a pick, a click outside, the arrow, Escape): the picker's day,
  // which arrow keys in the pop-up may have moved, is taken and saved.
  if (watched == calendarPopup_ && event->type() == QEvent::Hide) MonthCalendarCloseUp(MonthCalendar->date());
  if (event->type() == QEvent::FocusOut && (watched == EdtSource || watched == EdtTarget)) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      if (watched == EdtSource)
        EdtSourceExit();
      else
        EdtTargetExit();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TFrmMain::EdtSourceExit() {
  std::optional<bool> accepted;  // none: an error the standard box has shown
  guarded([&] { accepted = model_->EdtSourceExit(fromQ(EdtSource->text())); });
  if (accepted == false) refocusFolderEdit(FolderEdit::Source);
  if (accepted != true) return;
  // The edit shows the folder as it was taken, also when the member held it already.
  shownSource_.reset();
  showParameters();
}

void TFrmMain::EdtTargetExit() {
  std::optional<bool> accepted;  // none: an error the standard box has shown
  guarded([&] { accepted = model_->EdtTargetExit(fromQ(EdtTarget->text())); });
  if (accepted == false) refocusFolderEdit(FolderEdit::Target);
  if (accepted != true) return;
  shownTarget_.reset();
  showParameters();
}

std::optional<FolderEditTexts> TFrmMain::folderEdits() const {
  return FolderEditTexts{fromQ(EdtSource->text()), fromQ(EdtTarget->text())};
}

// Once the box of the refusal has gone.
void TFrmMain::refocusFolderEdit(FolderEdit edit) {
  QLineEdit* e = edit == FolderEdit::Source ? EdtSource : EdtTarget;
  QTimer::singleShot(0, e, [e] { e->setFocus(Qt::OtherFocusReason); });
}

std::optional<Path> TFrmMain::browse(BrowseFor button) {
  const BrowseRequest request = browsing_.request(button, model_->params.TargetPath);
  std::optional<QString> answer;
  {
    const BoxScope browser(*this);
    answer = env_.dialogs.browseFolder(this, toQ(request.title), toQ(request.label), pathToQ(request.start));
  }
  return browsing_.take(button, answer ? std::optional<Path>(pathFromQ(*answer)) : std::nullopt);
}

void TFrmMain::BtnSourceClick() {
  const auto chosen = browse(BrowseFor::Source);
  if (chosen) shownSource_.reset();  // the edit shows the browsed folder, even one the member already holds
  guarded([&] { model_->BtnSourceClick(chosen); });
}

void TFrmMain::BtnTargetClick() {
  const auto chosen = browse(BrowseFor::Target);
  if (chosen) shownTarget_.reset();
  guarded([&] { model_->BtnTargetClick(chosen); });
}

// The browser opens on the folder last checked, at first on the target; what it confirms is checked.
void TFrmMain::BtnVerifyClick() {
  if (model_->Run.RunActive) return;
  const auto chosen = browse(BrowseFor::Verify);
  guarded([&] { model_->BtnVerifyClick(chosen); });
  // The check has unwound: Start, Preview and Verify Disc may be used again once the window is idle.
  applyEnabledStates();
}

void TFrmMain::MonthCalendarCloseUp(const QDate& picked) {
  if (!MonthCalendar->isEnabled()) return;
  model_->params.MonthCalendar = fromQDate(picked);
  guarded([&] { model_->MonthCalendarCloseUp(fromQDate(picked)); });
}

// The count reads as its text, also one typed beyond the range until the box is left.
void TFrmMain::SEdtNumberChange() {
  if (syncing_) return;
  const int count = MainModel::typedImagesToMake(fromQ(SEdtNumber->text()));
  if (count == model_->params.ImagesToMake) return;
  model_->params.ImagesToMake = count;
  guarded([this] { model_->SEdtNumberChange(); });
}

void TFrmMain::EdtMaxGBChange() {
  if (syncing_) return;
  const double gb = model_->typedGbPerImage(fromQ(EdtMaxGB->text()));
  if (gb == model_->params.GbPerImage) return;
  model_->params.GbPerImage = gb;
  guarded([this] { model_->EdtMaxGBChange(); });
}

void TFrmMain::BtnStartClick() {
  if (model_->Run.RunActive) return;
  // A count or capacity still being typed is held within its range before the run reads it.
  SEdtNumber->interpretText();
  EdtMaxGB->interpretText();
  guarded([this] { model_->BtnStartClick(); });
  // The command has unwound: Start may be used again once the window is idle.
  applyEnabledStates();
}

}  // namespace halvecor::app

#include "app/TFrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "app/QtText.h"
#include "app/SpinBoxes.h"
#include "util/Formats.h"
#include "util/VersionInfo.h"

namespace halvecor::app {

namespace {

template <class W>
W* make(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
  auto* l = make<QLabel>(parent, name);
  l->setText(text);
  return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, bool checked) {
  auto* c = make<QCheckBox>(parent, name);
  c->setText(text);
  c->setChecked(checked);
  // The caption stands left of the box.
  c->setLayoutDirection(Qt::RightToLeft);
  return c;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
  auto* b = make<QPushButton>(parent, name);
  b->setText(text);
  return b;
}

QAction* action(QMenu* menu, const char* name, const QString& text) {
  auto* a = menu->addAction(text);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

// The date picker shows "mm/dd/yyyy" in the user's own order and separator.
QString pickerFormat(const LocaleFormat& locale) {
  const auto sep = toQ(locale.dateSeparator);
  switch (locale.dateOrder) {
    case DateOrder::DayMonthYear:
      return "dd" + sep + "MM" + sep + "yyyy";
    case DateOrder::YearMonthDay:
      return "yyyy" + sep + "MM" + sep + "dd";
    case DateOrder::MonthDayYear:
      break;
  }
  return "MM" + sep + "dd" + sep + "yyyy";
}

}  // namespace

TFrmMain::TFrmMain(Environment env, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      env_(std::move(env)) {
  setObjectName("FrmMain");
  setFont(QFont("Arial", 8));
  model_ =
      std::make_unique<MainModel>(Services{env_.store, env_.clock, env_.locale, *this, env_.isProcessRunning,
                                           env_.setBelowNormalPriority, env_.diskFigures});
  buildControls();
  placeControls();
  connectControls();
  centreOnScreen();

  setWindowTitle("Halvecor  v" + toQ(GetFileVersion(env_.executable)));
  model_->P.FileExtension = ".au";
  model_->StartupDone = false;
  model_->EnableControls(true);
  // CbxLimitDays, SedMaxDays and LblLimitDays stay hidden for the program's life, as do the file type.
}

TFrmMain::~TFrmMain() {
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
}

// Centres the window, its frame included, on the screen it opens on. Before the first show the frame
// is not known yet, and the client area is centred instead.
void TFrmMain::centreOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QSize outer = frameGeometry().size();
  move(s->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

void TFrmMain::buildControls() {
  LblStatus = label(this, "LblStatus", QString());
  LblStatus->setAlignment(Qt::AlignCenter);
  QFont statusFont("MS Sans Serif", 10);
  statusFont.setBold(true);
  LblStatus->setFont(statusFont);
  LblStartingDate = label(this, "LblStartingDate", "Starting Date");

  MonthCalendar = make<QDateEdit>(this, "MonthCalendar");
  MonthCalendar->setCalendarPopup(true);
  MonthCalendar->setDisplayFormat(pickerFormat(env_.locale));
  // The widest range the picker takes; the model is told when a day lies outside it.
  MonthCalendar->setMinimumDate(QDate(100, 1, 1));
  MonthCalendar->setDate(toQDate(model_->P.MonthCalendar));
  // Closing the drop-down calendar, by a pick or otherwise, is seen as the pop-up's hide.
  calendarPopup_ = MonthCalendar->calendarWidget()->window();
  calendarPopup_->installEventFilter(this);

  EdtMB = make<QLineEdit>(this, "EdtMB");
  EdtMB->setReadOnly(true);
  EdtMB->setFocusPolicy(Qt::NoFocus);
  {
    QPalette pal = EdtMB->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
    EdtMB->setPalette(pal);
  }

  br = make<QFrame>(this, "br");
  br->setFrameShape(QFrame::Panel);
  br->setFrameShadow(QFrame::Sunken);

  Label3 = label(br, "Label3", "Source  - (where to copy the files from)");
  BtnSource = make<QToolButton>(br, "BtnSource");
  BtnSource->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  BtnSource->setFocusPolicy(Qt::NoFocus);
  EdtSource = make<QLineEdit>(br, "EdtSource");
  EdtSource->setText("EdtSource");
  Label4 = label(br, "Label4", "Target  - Where to create the DVD image");
  BtnTarget = make<QToolButton>(br, "BtnTarget");
  BtnTarget->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  BtnTarget->setFocusPolicy(Qt::NoFocus);
  EdtTarget = make<QLineEdit>(br, "EdtTarget");
  EdtTarget->setText("EdtTarget");

  Label2 = label(br, "Label2", "Number of images to make");
  auto* count = make<CountSpinBox>(br, "SEdtNumber");
  count->held = [](const QString& typed) { return MainModel::heldImagesToMake(fromQ(typed)); };
  SEdtNumber = count;
  SEdtNumber->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  SEdtNumber->setRange(kMinImages, kMaxImages);
  SEdtNumber->setValue(1);
  LblImageSpace = label(br, "LblImageSpace", "0 GB");
  CbxDelete = checkBox(br, "CbxDelete", "Delete Old Files First", false);
  DvdDefault = button(br, "DvdDefault", "DVD Default");
  Label5 = label(br, "Label5", "Maximun GB per image");
  auto* capacity = make<CapacitySpinBox>(br, "EdtMaxGB");
  capacity->textOf = [this](double value) { return toQ(format::general(value, env_.locale)); };
  capacity->held = [this](const QString& typed) { return model_->heldGbPerImage(fromQ(typed)); };
  EdtMaxGB = capacity;
  EdtMaxGB->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // Enough decimals that an assigned value is kept as it is (4.25 stays 4.25).
  EdtMaxGB->setDecimals(15);
  EdtMaxGB->setRange(kMinGbPerImage, kMaxGbPerImage);
  EdtMaxGB->setSingleStep(0.1);
  EdtMaxGB->setValue(4.3);
  {
    QLocale numbers = QLocale::c();
    if (env_.locale.decimalSeparator == ",") numbers = QLocale(QLocale::German);
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    EdtMaxGB->setLocale(numbers);
  }
  BluRayDefault = button(br, "BluRayDefault", "Blu-Ray Default");
  CbxMonthBreak = checkBox(br, "CbxMonthBreak", "Break at End of Month", true);
  CbxMakeInfFiles = checkBox(br, "CbxMakeInfFiles", "Make autorun.inf file", true);
  CbxMakeChecksumFiles = checkBox(br, "CbxMakeChecksumFiles", "Make checksum files", true);
  BtnStart = button(br, "BtnStart", "&Start");
  BtnCancel = button(br, "BtnCancel", "&Cancel");
  BtnCancel->setEnabled(false);
  BtnExit = button(br, "BtnExit", "E&xit");
  BtnMakeInf = button(br, "BtnMakeInf", "Make Inf Only");
  BtnPreview = button(br, "BtnPreview", "&Preview");
  BtnVerify = button(br, "BtnVerify", "&Verify Disc...");

  Label13 = label(br, "Label13", "File extension");
  CbxFileType = make<QComboBox>(br, "CbxFileType");
  CbxFileType->addItem(".au  (mu-Law Files)", QString(".au"));
  CbxFileType->addItem(".wav  (Wave Files)", QString(".wav"));
  CbxLimitDays = checkBox(br, "CbxLimitDays", "Limit to ", false);
  SedMaxDays = make<QSpinBox>(br, "SedMaxDays");
  SedMaxDays->setRange(kMinImages, kMaxImages);
  LblLimitDays = label(br, "LblLimitDays", "days per image");
  for (QWidget* hidden : {static_cast<QWidget*>(Label13), static_cast<QWidget*>(CbxFileType),
                          static_cast<QWidget*>(CbxLimitDays), static_cast<QWidget*>(SedMaxDays),
                          static_cast<QWidget*>(LblLimitDays)})
    hidden->setVisible(false);

  Label6 = label(this, "Label6", "File Progress");
  ProgressBarFile = make<QProgressBar>(this, "ProgressBarFile");
  Label7 = label(this, "Label7", "Total Progress (currrent image)");
  ProgressBarTotal = make<QProgressBar>(this, "ProgressBarTotal");
  for (QProgressBar* bar : {ProgressBarFile, ProgressBarTotal}) {
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setFormat("%p%");
    bar->setAlignment(Qt::AlignCenter);
  }
  for (QLabel* l : {Label6, Label7}) l->setAlignment(Qt::AlignCenter);

  StatusBar = make<QStatusBar>(this, "StatusBar");
  StatusBar->setSizeGripEnabled(false);
  StatusBarText = label(StatusBar, "StatusBarText", QString());
  StatusBar->addWidget(StatusBarText, 1);

  PmuDvdDefault = new QMenu(this);
  PmuDvdDefault->setObjectName("PmuDvdDefault");
  SetDefaultDVD = action(PmuDvdDefault, "SetDefaultDVD", "Set &New Default DVD Size");
  ResetTodefaultDVD = action(PmuDvdDefault, "ResetTodefaultDVD", "&Reset to Default");
  Cancel1 = action(PmuDvdDefault, "Cancel1", "&Cancel");
  PmuBluRayDefault = new QMenu(this);
  PmuBluRayDefault->setObjectName("PmuBluRayDefault");
  SetDefaultBluRay = action(PmuBluRayDefault, "SetDefaultBluRay", "Set &New Default Blu-ray size");
  ResetToDefaultBluRay = action(PmuBluRayDefault, "ResetToDefaultBluRay", "&Reset to Default");
  MenuItem2 = action(PmuBluRayDefault, "MenuItem2", "&Cancel");
  DvdDefault->setContextMenuPolicy(Qt::CustomContextMenu);
  BluRayDefault->setContextMenuPolicy(Qt::CustomContextMenu);

  EdtSource->installEventFilter(this);
  EdtTarget->installEventFilter(this);
}

// The designed positions at 96 dots per inch, scaled with the screen's resolution. Captions get the
// width they need in the fonts at hand, so none is clipped where a font runs wider than the design's.
void TFrmMain::placeControls() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  const double scale = s ? std::max(1.0, s->logicalDotsPerInch() / 96.0) : 1.0;
  const auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  const auto place = [&](QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
  };
  const auto placeCaption = [&](QWidget* w, int left, int top, int width, int height) {
    place(w, left, top, std::max(width, static_cast<int>(w->sizeHint().width() / scale) + 2), height);
  };

  setFixedSize(px(391), px(490));
  place(LblStatus, 10, 5, 371, 18);
  place(LblStartingDate, 18, 27, 327, 17);
  place(MonthCalendar, 14, 51, 93, 22);
  place(EdtMB, 113, 51, 258, 22);
  place(br, 17, 79, 357, 302);
  placeCaption(Label3, 12, 7, 193, 14);
  place(BtnSource, 12, 27, 23, 22);
  place(EdtSource, 52, 31, 201, 22);
  placeCaption(Label4, 12, 55, 195, 14);
  place(BtnTarget, 12, 72, 23, 22);
  place(EdtTarget, 52, 72, 201, 22);
  place(Label2, 10, 109, 136, 14);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(SEdtNumber, 150, 105, 45, 22);
  placeCaption(LblImageSpace, 200, 109, 73, 14);
  placeCaption(CbxDelete, 43, 132, 140, 17);
  place(DvdDefault, 210, 145, 100, 20);
  place(Label5, 10, 160, 136, 14);
  Label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(EdtMaxGB, 150, 155, 52, 22);
  place(BluRayDefault, 210, 166, 100, 20);
  placeCaption(CbxMonthBreak, 44, 183, 140, 17);
  placeCaption(CbxMakeInfFiles, 44, 202, 140, 17);
  placeCaption(CbxMakeChecksumFiles, 44, 221, 140, 17);
  place(BtnStart, 57, 243, 74, 25);
  place(BtnCancel, 142, 243, 75, 25);
  place(BtnExit, 226, 243, 75, 25);
  place(BtnMakeInf, 34, 273, 110, 22);
  place(BtnPreview, 152, 273, 74, 22);
  place(BtnVerify, 234, 273, 90, 22);
  place(Label13, 42, 337, 66, 14);
  place(CbxFileType, 114, 332, 121, 22);
  place(CbxLimitDays, 101, 361, 56, 17);
  place(SedMaxDays, 163, 356, 37, 22);
  place(LblLimitDays, 205, 360, 74, 14);
  place(Label6, 16, 388, 358, 16);
  place(ProgressBarFile, 16, 404, 358, 17);
  place(Label7, 16, 427, 358, 16);
  place(ProgressBarTotal, 16, 445, 358, 17);
  place(StatusBar, 0, 469, 391, 21);
}

}  // namespace halvecor::app

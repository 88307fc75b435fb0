/*
 * Builds the main window from the form's rows: one widget per row, named as the row and parented
 * to the panel or the window. Each widget is then bound to the public control member of the same
 * object name and placed at the design's coordinates, scaled to the screen. One context menu is
 * made for each form menu, and its owner is switched to custom context-menu requests. The calendar
 * pop-up and both folder edits are filtered by this window. The model is made before any control
 * and told of the form's creation only after all of them exist.
 */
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

namespace halvecor::app {

namespace {

// The date picker shows "mm/dd/yyyy" in the user's own order and separator.
QString pickerFormat(const LocaleFormat& locale) {
  // Any order not listed, MonthDayYear among them, falls through to month first. DayMonthYear with
  // "." gives "dd.MM.yyyy".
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
  // The model must exist before the controls, because the date picker takes its day from
  // model_->params and the capacity box asks the model to hold typed values. FormCreate runs only
  // after every control is built, bound, placed and connected.
  model_ = makeWindowModel(env_, *this);
  buildControls();
  placeControls();
  connectControls();
  centreOnScreen();

  setWindowTitle(toQ(halvecor::windowTitle(env_.executable)));
  model_->FormCreate();
}

TFrmMain::~TFrmMain() {
  // The override cursor is application-wide and stacked, so one this window left set is popped
  // here.
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
}

// Centres the window, its frame included, on the screen it opens on. Before the first show the frame
// is not known yet, and the client area is centred instead.
void TFrmMain::centreOnScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QSize outer = frameGeometry().size();
  // For example, a 400 by 300 window on a free area centred at (960, 520) moves to (760, 370).
  move(s->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
}

// One widget per row of the form, named as the row; a spin box has its own arrows, so the arrows' rows
// build nothing. The control members are then bound to the widgets by name.
void TFrmMain::buildControls() {
  for (const FormControl& row : formControls()) {
    // Panel rows go into the panel br, so br's row must come before them; at throws otherwise.
    QWidget* w = makeControl(row, row.origin == Origin::Panel ? controls_.at("br") : this);
    if (!w) continue;
    w->setObjectName(toQ(row.name));
    // Controls that are not tab stops take focus neither by click nor by Tab.
    if (!isTabStop(row.kind)) w->setFocusPolicy(Qt::NoFocus);
    if (row.hidden) w->setVisible(false);
    controls_.emplace(row.name, w);
  }
  for (const FormMenu& menu : formMenus()) {
    auto* m = new QMenu(this);
    m->setObjectName(toQ(menu.name));
    for (const MenuItemRow& entry : menu.items)
      m->addAction(toQ(entry.caption))->setObjectName(toQ(entry.name));
    // The owner then emits customContextMenuRequested instead of showing Qt's own menu. The menu's
    // owner must be a row that was built.
    controls_.at(findFormControl(menu.owner)->name)->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  bindControls();

  StatusBarText = new QLabel(StatusBar);
  StatusBarText->setObjectName("StatusBarText");
  // Stretch 1 lets the label fill the status bar.
  StatusBar->addWidget(StatusBarText, 1);
  // Closing the drop-down calendar, by a pick or otherwise, is seen as the pop-up's hide.
  calendarPopup_ = MonthCalendar->calendarWidget()->window();
  calendarPopup_->installEventFilter(this);
  EdtSource->installEventFilter(this);
  EdtTarget->installEventFilter(this);
}

QWidget* TFrmMain::makeControl(const FormControl& row, QWidget* parent) {
  const QString caption = toQ(row.caption);
  switch (row.kind) {
    case ControlKind::Panel: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::Panel);
      frame->setFrameShadow(QFrame::Sunken);
      return frame;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(caption, parent);
      if (row.align == Align::Right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (row.align == Align::Centre) label->setAlignment(Qt::AlignCenter);
      // Heading labels take a larger, bold font instead of the window's 8-point one.
      if (row.heading) {
        QFont heading("MS Sans Serif", 10);
        heading.setBold(true);
        label->setFont(heading);
      }
      return label;
    }
    case ControlKind::DatePicker: {
      auto* picker = new QDateEdit(parent);
      picker->setCalendarPopup(true);
      picker->setDisplayFormat(pickerFormat(env_.locale));
      // The widest range the picker takes; the model is told when a day lies outside it.
      picker->setMinimumDate(QDate(100, 1, 1));
      // The starting day comes from the model's parameters, converted through the Julian day.
      picker->setDate(toQDate(model_->params.MonthCalendar));
      return picker;
    }
    case ControlKind::Edit:
      return new QLineEdit(caption, parent);
    case ControlKind::ReadOnlyEdit: {
      auto* edit = new QLineEdit(caption, parent);
      edit->setReadOnly(true);
      QPalette pal = edit->palette();
      pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
      edit->setPalette(pal);
      return edit;
    }
    case ControlKind::BrowseButton: {
      auto* button = new QToolButton(parent);
      button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
      return button;
    }
    case ControlKind::CountEdit: {
      auto* count = new CountSpinBox(parent);
      // Fix-up asks the model's rule what a typed count is held to.
      count->held = [](const QString& typed) { return MainModel::heldImagesToMake(fromQ(typed)); };
      count->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
      count->setRange(kMinImages, kMaxImages);
      // A caption that is not a number gives 0, which setValue clamps into the range.
      count->setValue(caption.toInt());
      return count;
    }
    case ControlKind::CapacityEdit:
      return makeCapacityEdit(caption.toDouble(), parent);
    case ControlKind::Arrows:
      // Arrows build no widget; buildControls skips the null.
      return nullptr;
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(caption, parent);
      // The caption stands left of the box.
      box->setLayoutDirection(Qt::RightToLeft);
      return box;
    }
    case ControlKind::Button:
      return new QPushButton(caption, parent);
    case ControlKind::ComboBox: {
      auto* list = new QComboBox(parent);
      for (const ListItem& item : row.items) list->addItem(toQ(item.caption), toQ(item.value));
      return list;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setFormat("%p%");
      bar->setAlignment(Qt::AlignCenter);
      return bar;
    }
    case ControlKind::StatusBar:
      // The status bar, and any kind not listed above, leave the switch and become a status bar
      // without a size grip.
      break;
  }
  auto* bar = new QStatusBar(parent);
  bar->setSizeGripEnabled(false);
  return bar;
}

QWidget* TFrmMain::makeCapacityEdit(double value, QWidget* parent) {
  auto* capacity = new CapacitySpinBox(parent);
  // The shown text is the model's general form of the value, not the value at fifteen decimals.
  capacity->textOf = [this](double gb) { return toQ(format::general(gb, env_.locale)); };
  capacity->held = [this](const QString& typed) { return model_->heldGbPerImage(fromQ(typed)); };
  capacity->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // Enough decimals that an assigned value is kept as it is (4.25 stays 4.25).
  capacity->setDecimals(15);
  capacity->setRange(kMinGbPerImage, kMaxGbPerImage);
  capacity->setSingleStep(0.1);
  capacity->setValue(value);
  QLocale numbers = QLocale::c();
  // Typed numbers follow the user's decimal separator: a comma locale when it is ",", and the C
  // locale's point otherwise. The capacity box's validator reads its decimal point from this
  // locale.
  if (env_.locale.decimalSeparator == ",") numbers = QLocale(QLocale::German);
  numbers.setNumberOptions(QLocale::OmitGroupSeparator);
  capacity->setLocale(numbers);
  return capacity;
}

void TFrmMain::bindControls() {
  // Each member is found by the object name equal to its own name. The assert checks only debug
  // builds; elsewhere a missing or differently typed widget leaves the member null.
  const auto bind = [this]<class W>(W*& member, const char* name) {
    member = findChild<W*>(QString::fromLatin1(name));
    Q_ASSERT(member);
  };
#define HALVECOR_BIND(member) bind(member, #member)
  HALVECOR_BIND(LblStatus);
  HALVECOR_BIND(LblStartingDate);
  HALVECOR_BIND(MonthCalendar);
  HALVECOR_BIND(EdtMB);
  HALVECOR_BIND(br);
  HALVECOR_BIND(Label3);
  HALVECOR_BIND(BtnSource);
  HALVECOR_BIND(EdtSource);
  HALVECOR_BIND(Label4);
  HALVECOR_BIND(BtnTarget);
  HALVECOR_BIND(EdtTarget);
  HALVECOR_BIND(Label2);
  HALVECOR_BIND(SEdtNumber);
  HALVECOR_BIND(LblImageSpace);
  HALVECOR_BIND(CbxDelete);
  HALVECOR_BIND(DvdDefault);
  HALVECOR_BIND(Label5);
  HALVECOR_BIND(EdtMaxGB);
  HALVECOR_BIND(BluRayDefault);
  HALVECOR_BIND(CbxMonthBreak);
  HALVECOR_BIND(CbxMakeInfFiles);
  HALVECOR_BIND(CbxMakeChecksumFiles);
  HALVECOR_BIND(BtnStart);
  HALVECOR_BIND(BtnCancel);
  HALVECOR_BIND(BtnExit);
  HALVECOR_BIND(BtnMakeInf);
  HALVECOR_BIND(BtnPreview);
  HALVECOR_BIND(BtnVerify);
  HALVECOR_BIND(Label13);
  HALVECOR_BIND(CbxFileType);
  HALVECOR_BIND(CbxLimitDays);
  HALVECOR_BIND(SedMaxDays);
  HALVECOR_BIND(LblLimitDays);
  HALVECOR_BIND(Label6);
  HALVECOR_BIND(ProgressBarFile);
  HALVECOR_BIND(Label7);
  HALVECOR_BIND(ProgressBarTotal);
  HALVECOR_BIND(StatusBar);
  // The menus and their actions are children of the window too, so findChild reaches them.
  HALVECOR_BIND(PmuDvdDefault);
  HALVECOR_BIND(PmuBluRayDefault);
  HALVECOR_BIND(SetDefaultDVD);
  HALVECOR_BIND(ResetTodefaultDVD);
  HALVECOR_BIND(Cancel1);
  HALVECOR_BIND(SetDefaultBluRay);
  HALVECOR_BIND(ResetToDefaultBluRay);
  HALVECOR_BIND(MenuItem2);
#undef HALVECOR_BIND
}

// The designed positions at 96 dots per inch, scaled with the screen's resolution. Captions get the
// width they need in the fonts at hand, so none is clipped where a font runs wider than the design's.
void TFrmMain::placeControls() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  // The scale never drops below the design: at 144 dots per inch it is 1.5, and at 72 it stays 1.
  const double scale = s ? std::max(1.0, s->logicalDotsPerInch() / 96.0) : 1.0;
  // Rounds to the nearest pixel: 7 design units at scale 1.5 give 11.
  const auto px = [scale](int v) { return static_cast<int>(v * scale + 0.5); };
  setFixedSize(px(kFormWidth), px(kFormHeight));
  for (const FormControl& row : formControls()) {
    const auto it = controls_.find(row.name);
    // Rows without a widget, such as the arrows, are not placed.
    if (it == controls_.end()) continue;
    QWidget* w = it->second;
    const DesignRect& r = row.rect;
    const int width =
        row.fitsCaption ? std::max(r.width, static_cast<int>(w->sizeHint().width() / scale) + 2) : r.width;
    w->setGeometry(px(r.left), px(r.top), px(width), px(r.height));
  }
}

}  // namespace halvecor::app

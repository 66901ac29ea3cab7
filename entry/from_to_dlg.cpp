/*
 * Builds the range box with its optional parts hidden, then lets the setters shape it before
 * exec(). Everything meets in the strings fromValue_ and toValue_: a length setter resets its
 * value to zeros, a touch on a value button runs Ask, which writes back a confirmed entry, and the
 * get methods copy the strings out. Because a length setter wipes its value, it has to run before
 * the operator enters anything. Touches and keys end in the same slots, and silent_ keeps the
 * click out of the keyboard path.
 */
#include "entry/from_to_dlg.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/input_rings.h"
#include "store/mem_alloc.h"

namespace {

constexpr const char* kTrackCaption = "TRACK#";
constexpr const char* kAbridgedCaption = "ABRIDGED PLU LIST";
constexpr int kTitleMax = 40;  // characters of a number entry's title

QPushButton* MakeButton(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // A button holding the focus would take keys such as Space for itself; without it they reach the
  // dialog's keyPressEvent.
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  return l;
}

// Clears the whole buffer first so no old digit survives: n = 4 gives "0000", n = 25 gives
// nineteen zeros and the NUL, n = 0 an empty string.
void SetZeros(char* value, unsigned short n) {
  const size_t len = std::min<size_t>(n, FromToDlg::kValueSize - 1);
  std::memset(value, 0, FromToDlg::kValueSize);
  std::memset(value, '0', len);
}

}  // namespace

FromToDlg::FromToDlg(QWidget* parent, const char* name) : EntryDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "FromToDlg");
  setModal(true);
  setWindowTitle("FromTo");

  main_ = new QFrame(this);
  main_->setObjectName("FromTo_MainFrame");
  main_->setFrameStyle(QFrame::Panel | QFrame::Plain);
  main_->setLineWidth(1);
  Fill(main_, QColor(116, 181, 255));

  title_ = MakeLabel(main_, "FromTo_label", 0, 0, 420, 35);
  title_->setFrameStyle(QFrame::Box);
  title_->setLineWidth(1);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  fromLabel_ = MakeLabel(main_, "FromTo_From_label", 10, 40, 200, 35);
  fromButton_ = MakeButton(main_, "FromTo_From_button");
  fromButton_->setGeometry(215, 40, 200, 35);
  toLabel_ = MakeLabel(main_, "FromTo_To_label", 10, 80, 200, 35);
  toButton_ = MakeButton(main_, "FromTo_To_button");
  toButton_->setGeometry(215, 80, 200, 35);

  trackLabel_ = MakeLabel(main_, "FromTo_Track_label", 10, 120, 200, 30);
  track_ = new QComboBox(main_);
  track_->setObjectName("FromTo_Track_comboBox");
  track_->setGeometry(215, 120, 200, 30);
  track_->setFocusPolicy(Qt::NoFocus);

  toggleLabel_ = MakeLabel(main_, "FromTo_Simple_label", 10, 160, 200, 30);
  toggle_ = MakeButton(main_, "FromTo_Simple_button");
  toggle_->setGeometry(215, 155, 200, 35);
  toggle_->setCheckable(true);

  buttons_ = new QFrame(main_);
  buttons_->setObjectName("FromTo_CloseFrame");
  buttons_->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  buttons_->setLineWidth(0);
  buttons_->resize(410, 35);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  ok_ = MakeButton(buttons_, "FromTo_Yes_button");
  cancel_ = MakeButton(buttons_, "FromTo_No_button");
  row->addWidget(ok_);
  row->addWidget(cancel_);

  connect(fromButton_, &QPushButton::clicked, this, &FromToDlg::FromTo_From_button_clicked);
  connect(toButton_, &QPushButton::clicked, this, &FromToDlg::FromTo_To_button_clicked);
  connect(ok_, &QPushButton::clicked, this, &FromToDlg::FromTo_Yes_button_clicked);
  connect(cancel_, &QPushButton::clicked, this, &FromToDlg::FromTo_No_button_clicked);
  connect(track_, &QComboBox::highlighted, this, &FromToDlg::FromTo_Track_comboBox_highlighted);
  connect(toggle_, &QPushButton::toggled, this, &FromToDlg::FromTo_Simple_button_toggled);
  init();
}

FromToDlg::~FromToDlg() = default;

// Runs last in the constructor because it uses the widgets built there. The box starts 160 pixels
// high with the buttons at y 120; setMode adds 40 to both to gain a row.
void FromToDlg::init() {
  scan_ = 0;
  max_ = fromMax_ = toMax_ = 0;
  toggleState_ = 0;
  mode_ = 0;
  setGeometry(190, 160, 420, 160);
  main_->setGeometry(0, 0, 420, 160);
  setFont(VeraMono(14));
  trackLabel_->setText(toUniString2(kTrackCaption, 0));
  toggleLabel_->setText(toUniString2(kAbridgedCaption, 0));
  trackLabel_->hide();
  track_->hide();
  toggleLabel_->hide();
  toggle_->hide();
  ok_->setText(toUniString(apubYesNo[4], 0));
  cancel_->setText(toUniString(apubYesNo[5], 0));
  buttons_->move(5, 120);
}

void FromToDlg::setTitle(const QString& title) { title_->setText(toUniString2(title, 0)); }

void FromToDlg::setFromString(const QString& text) {
  fromCaption_ = text;
  fromLabel_->setText(toUniString2(text, 0));
}

void FromToDlg::setToString(const QString& text) {
  toCaption_ = text;
  toLabel_->setText(toUniString2(text, 0));
}

void FromToDlg::setFromLength(unsigned short n) {
  fromLength_ = n;
  SetZeros(fromValue_, n);
  fromButton_->setText(toUniString(fromValue_, 0));
}

void FromToDlg::setToLength(unsigned short n) {
  toLength_ = n;
  SetZeros(toValue_, n);
  toButton_->setText(toUniString(toValue_, 0));
}

void FromToDlg::setMaxValue(unsigned short max) { max_ = max; }

void FromToDlg::setMax(unsigned short from_max, unsigned short to_max) {
  fromMax_ = from_max;
  toMax_ = to_max;
}

void FromToDlg::InputScanFlag(bool on) {
  if (on) scan_ = 1;
}

// mode_ is stored for the abridged toggle alone. Track mode leaves it as it was, and getTrackValue
// relies on that to choose its source.
void FromToDlg::setMode(unsigned char mode) {
  if (mode != kModeTrack && mode != kModeAbridged) return;
  setGeometry(190, 160, 420, 200);
  main_->setGeometry(0, 0, 420, 200);
  buttons_->move(5, 160);
  if (mode == kModeTrack) {
    trackLabel_->show();
    track_->show();
    const alloc_para* a = MemAllocRec();
    // Without an allocation record the list stays empty, and getTrackValue then returns 0.
    const int files = a ? a->uwTrackFiles : 0;
    track_->clear();
    for (int i = 1; i <= files; ++i) track_->addItem(toUniString2(QString::number(i), 0));
    return;
  }
  mode_ = kModeAbridged;
  // Moves the toggle up into the row of the track widgets, which stay hidden in this mode.
  toggleLabel_->move(10, 120);
  toggle_->move(215, 120);
  toggleLabel_->show();
  toggle_->show();
  toggle_->setText(toUniString(apubYesNo[1], 0));
}

int FromToDlg::getTrackValue() {
  if (mode_ == kModeAbridged) return toggleState_;
  // An empty list has index -1, which becomes 0; file 3 sits at index 2 and comes back as 3.
  return track_->currentIndex() + 1;
}

// Copies the digits and their NUL only, so later bytes of the caller's buffer keep what they held.
void FromToDlg::getFromValue(unsigned char* out) {
  if (out) std::memcpy(out, fromValue_, std::strlen(fromValue_) + 1);
}

void FromToDlg::getToValue(unsigned char* out) {
  if (out) std::memcpy(out, toValue_, std::strlen(toValue_) + 1);
}

void FromToDlg::Click() {
  if (!silent_) doTouchBuzzer();
}

void FromToDlg::Ask(const QString& caption, char* value, unsigned short length, unsigned short max,
                    QPushButton* button) {
  // The byte array must live until GetNumInput returns, as constData() points into it.
  const QByteArray title = fromUniString(caption).left(kTitleMax).toLatin1();
  char result[kValueSize] = {};
  char preset[kValueSize];
  // The entry starts from a copy of the current value, so value itself is untouched until the
  // result is accepted.
  std::memcpy(preset, value, kValueSize);
  // A negative return leaves both the value and its button as they were.
  if (GetNumInput(title.constData(), result, sizeof result, preset, 1, max, length, 0, 0, scan_, 0) < 0) return;
  std::memcpy(value, result, kValueSize);
  value[kValueSize - 1] = '\0';
  button->setText(toUniString(value, 0));
}

void FromToDlg::FromTo_From_button_clicked() {
  Click();
  Ask(fromCaption_, fromValue_, fromLength_, fromMax_ ? fromMax_ : max_, fromButton_);
}

// The common maximum comes first here, the reverse of FROM: with max_ 100, fromMax_ 50 and toMax_
// 80, FROM is bounded by 50 and TO by 100.
void FromToDlg::FromTo_To_button_clicked() {
  Click();
  Ask(toCaption_, toValue_, toLength_, max_ ? max_ : toMax_, toButton_);
}

// Runs on each change of the checked state and keeps toggleState_ in step with the caption, since
// getTrackValue reads toggleState_ and not the button.
void FromToDlg::FromTo_Simple_button_toggled(bool on) {
  Click();
  toggleState_ = on ? 1 : 0;
  toggle_->setText(toUniString(apubYesNo[on ? 0 : 1], 0));
}

void FromToDlg::FromTo_Track_comboBox_highlighted(int) { Click(); }

void FromToDlg::FromTo_Yes_button_clicked() {
  Click();
  accept();
}

void FromToDlg::FromTo_No_button_clicked() {
  Click();
  reject();
}

void FromToDlg::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  // Raised before a slot runs and lowered at the end, so the key makes no click but the next touch
  // does.
  silent_ = true;
  // Accepted in advance; a key that matches nothing is set back to ignored, so Qt can offer it to
  // the parent.
  event->accept();
  if (k == 1016 || k == Qt::Key_Escape)
    FromTo_No_button_clicked();
  else if (k == 1037 || k == 1090 || k == Qt::Key_Return || k == Qt::Key_Enter)
    FromTo_Yes_button_clicked();
  else
    event->ignore();
  silent_ = false;
}

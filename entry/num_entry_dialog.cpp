/*
 * Runs a modal keypad whose answer can come from touch keys, key events, a card track, a Dallas
 * key or a scan. Keys edit the text on the display and OK puts that text through Validate; a scan
 * takes the same checks, a card track or Dallas key does not. Accepting, cancelling and leaving
 * the watched lock position end in Finish, which stops the timers and gives back the shared flags.
 * first_, points_ and pointPos_ describe the display text between two keys and must change
 * together with it. While keyMissing_ is set, typed, card and scanned answers are refused.
 */
#include "entry/num_entry_dialog.h"
#include "devices/card_reader.h"
#include "engine/core/authority.h"
#include "entry/fonts.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "devices/device_layer.h"
#include "engine/register/macro.h"
#include "engine/keys/employee.h"
#include "entry/dialog_services.h"
#include "platform/data_root.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/input_rings.h"
#include "store/options.h"

namespace {

NumEntryLinks g_links;

// The most bytes takeTrack may look at per track; PollTrack sizes its buffer by the longer one
// plus a NUL.
constexpr int kTrack2Len = 44, kTrack3Len = 108;
constexpr int kCardFieldMax = 35;  // longest employee number field taken from a card
constexpr int kPollMs = 5, kKeyScanMs = 10;

// The identification beep of a card or Dallas key.
void ReadBeep() { doBuzzerSound(11, 1950, 120); }

// With no focus on the buttons a key press reaches the dialog itself, where keyPressEvent maps it;
// a focused button would take some keys first.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setFocusPolicy(Qt::NoFocus);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

void SetNumEntryLinks(NumEntryLinks links) { g_links = std::move(links); }

Input_Num_Dlg::Input_Num_Dlg(QWidget* parent, const char* name)
    : EntryDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(name ? name : "Input_Num_Dlg");
  setModal(true);
  setWindowTitle("Input Number");
  setGeometry(225, 55, 350, 370);
  setFont(VeraMono(14));

  frame_ = new QFrame(this);
  frame_->setObjectName("Input_Num_Frame");
  frame_->setGeometry(0, 0, 350, 370);
  frame_->setFrameStyle(QFrame::Panel | QFrame::Plain);
  frame_->setLineWidth(1);
  Fill(frame_, QColor(176, 176, 176));

  title_ = new QLabel(frame_);
  title_->setObjectName("Input_Num_Label");
  title_->setGeometry(0, 0, 350, 35);
  title_->setFrameStyle(QFrame::Box);
  title_->setAlignment(Qt::AlignCenter);
  Fill(title_, QColor(170, 170, 255));

  display_ = new QLineEdit(frame_);
  display_->setObjectName("Input_Num_Disp");
  display_->setGeometry(5, 40, 340, 35);
  display_->setReadOnly(true);
  display_->setFocusPolicy(Qt::NoFocus);
  display_->setStyleSheet("lineedit-password-character: 42");  // a password shows stars

  auto* group = new QWidget(frame_);
  group->setObjectName("Input_Num_Num_Grp");
  group->setGeometry(6, 80, 260, 240);
  auto* grid = new QGridLayout(group);
  grid->setSpacing(5);
  grid->setContentsMargins(0, 0, 0, 0);
  keys_ = new QButtonGroup(this);
  struct KeyDef {
    const char* name;
    const char* caption;
    int id;
  };
  // Listed in screen order, three to a row: index 10 ("00") lands in row 3, column 1. The id is
  // what Input_Num_Item_clicked receives.
  static constexpr KeyDef kKeys[12] = {
      {"Input_Num_7", "7", 7},    {"Input_Num_8", "8", 8},
      {"Input_Num_9", "9", 9},    {"Input_Num_4", "4", 4},
      {"Input_Num_5", "5", 5},    {"Input_Num_6", "6", 6},
      {"Input_Num_1", "1", 1},    {"Input_Num_2", "2", 2},
      {"Input_Num_3", "3", 3},    {"Input_Num_Zero", "0", 0},
      {"Input_Num_Doublezero", "00", 10}, {"Input_Num_Dot", ".", 11},
  };
  for (int i = 0; i < 12; ++i) {
    QPushButton* b = MakeButton(group, kKeys[i].name, kKeys[i].caption);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->addWidget(b, i / 3, i % 3);
    keys_->addButton(b, kKeys[i].id);
  }
  // The point stays disabled until setDotFlag asks for decimals or a dotted address.
  dot_ = qobject_cast<QPushButton*>(keys_->button(11));
  dot_->setEnabled(false);

  clear_ = MakeButton(frame_, "Input_Num_Clear", "CLEAR");
  clear_->setGeometry(272, 81, 73, 115);
  back_ = MakeButton(frame_, "Input_Num_Back", QString());
  back_->setGeometry(272, 204, 73, 115);
  const QString arrow = QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png");
  if (QFile::exists(arrow)) {
    back_->setIcon(QIcon(arrow));
    back_->setIconSize(QSize(48, 48));
  } else {
    back_->setText(QString(QChar(0x2190)));
  }
  ok_ = MakeButton(frame_, "Input_Num_OK", apubYesNo[4]);
  ok_->setGeometry(6, 325, 167, 40);
  close_ = MakeButton(frame_, "Input_Num_Close", apubYesNo[5]);
  close_->setGeometry(178, 325, 167, 40);

  connect(keys_, &QButtonGroup::idClicked, this, &Input_Num_Dlg::Input_Num_Item_clicked);
  connect(ok_, &QPushButton::clicked, this, &Input_Num_Dlg::Input_Num_OK_clicked);
  connect(close_, &QPushButton::clicked, this, &Input_Num_Dlg::Input_Num_Close_clicked);
  connect(clear_, &QPushButton::clicked, this, &Input_Num_Dlg::Input_Num_Clear_clicked);
  connect(back_, &QPushButton::clicked, this, &Input_Num_Dlg::Input_Num_Back_clicked);
  // Owned as children too, so that tests find the polls among the dialog's timers.
  for (QTimer* t : {&dallasTimer_, &track2Timer_, &track3Timer_, &keyScanTimer_}) t->setParent(this);
  // The timers are members as well as children. Members are destroyed before the QObject base and
  // take themselves off its child list, so none is deleted twice.
  connect(&dallasTimer_, &QTimer::timeout, this, &Input_Num_Dlg::MonitoringDallas);
  connect(&track2Timer_, &QTimer::timeout, this, &Input_Num_Dlg::Monitering_Mcr2);
  connect(&track3Timer_, &QTimer::timeout, this, &Input_Num_Dlg::Monitering_Mcr3);
  connect(&keyScanTimer_, &QTimer::timeout, this, &Input_Num_Dlg::KeyScanTask);

  // Scanner and Dallas key data are not handed to scan handlers while the
  // entry is open (macro playback waits too: the base holds it).
  SetDialogOpenFlag(true);
}

// Cleans up for a dialog destroyed without an answer; after Finish both conditions are false and
// nothing is done twice.
Input_Num_Dlg::~Input_Num_Dlg() {
  if (scannerConnected_ && g_links.disconnectScanner) g_links.disconnectScanner();
  if (holdsFlags_) {
    SetDialogOpenFlag(false);
    ubChkDallas = 0;
  }
}

void Input_Num_Dlg::setTitle(const QString& title) { title_->setText(title); }

// entry_ is not touched: OK reads the display, so a preset accepted without any key is still the
// answer.
void Input_Num_Dlg::setValue(const QString& value) {
  preset_ = value;
  Show(value);
}

// Values from 2147483648 up turn negative in the conversion: 4294967295 becomes -1.
void Input_Num_Dlg::setMaxValue(unsigned long value) { max_ = int32_t(uint32_t(value)); }
void Input_Num_Dlg::setMinValue(unsigned long value) { min_ = int32_t(uint32_t(value)); }

void Input_Num_Dlg::setLineLength(int n) {
  length_ = std::max(0, n);
  // With fixed decimals already set the point needs a place of its own, the same one setDotFlag
  // adds when it is called second.
  if (length_ > 0 && decimals_ > 0 && decimals_ < kFreePoints) ++length_;
  if (length_ > 0) display_->setMaxLength(length_);
}

void Input_Num_Dlg::setDotFlag(uint8_t d) {
  // mode_ decides what the argument means, so a setMode called later would leave a lock position
  // stored as decimals.
  if (mode_ == kModeManager) {
    lockPosition_ = d;
    return;
  }
  if (d == 0) return;
  decimals_ = d;
  dot_->setEnabled(true);
  if (d == kFreePoints) {
    points_ = 0;
    display_->setMaxLength(15);
    return;
  }
  // Here points_ is a permission, not a count. A line length of 6 becomes 7 so that "1234.56"
  // fits.
  points_ = 1;
  if (length_ > 0) display_->setMaxLength(++length_);
}

void Input_Num_Dlg::setFirstZeroFlag(uint8_t flag) { firstZero_ = flag; }

void Input_Num_Dlg::setMode(uint16_t mode) {
  mode_ = mode;
  ubChkDallas = 1;
  dallasTimer_.start(kPollMs);
  if (mode == kModeOwnScan && g_links.keyScan) keyScanTimer_.start(kKeyScanMs);
  if (mode == kModeEmployee || mode == kModeManager) {
    const bool cards = Opt(gen::kCardReaderEnable) != 0;
    // The option counts from 1, the code from 0. An option of 0 gives -1, which means no card
    // field is set.
    cardStart_ = int(OptBcdValue(empcard::kNumberStart)) - 1;
    cardLength_ = int(OptBcdValue(empcard::kNumberDigits));
    const bool field = cardStart_ >= 0 && cardLength_ > 0;
    // Manager mode starts both polls whatever the options say; PollTrack stops its own timer at
    // the first tick if the track is not wanted.
    if (mode == kModeManager || (cards && field)) {
      if (Services().mcr2Init) Services().mcr2Init();
      if (Services().mcr3Init) Services().mcr3Init();
      track2Timer_.start(kPollMs);
      track3Timer_.start(kPollMs);
    }
  }
  // Overwrites a title given before; setTitle called after this would win instead.
  if (mode == kModeRegister) title_->setText("REGISTER SETTING(1~32)");
}

void Input_Num_Dlg::setScanMode(uint8_t on) {
  if (on != 1) return;
  // The bridge hands scanner data on only while no dialog is marked open.
  SetDialogOpenFlag(false);
  // Remembered so that Finish and the destructor disconnect only what was connected here.
  scannerConnected_ = g_links.connectScanner && g_links.connectScanner(this);
}

// Only the drawing changes: text() still returns the real characters, which the keypad and OK read
// back. ResetEntry also looks at this setting.
void Input_Num_Dlg::setPasswordEcho(bool on) { display_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }

// Keeps one byte for the NUL: with size 5, "123456" is copied as "1234" and 4 is returned. A null
// buffer or size 0 writes nothing.
int Input_Num_Dlg::getString(char* out, size_t size) const {
  if (out == nullptr || size == 0) return 0;
  const QByteArray bytes = entry_.toLatin1();
  const size_t n = std::min(size - 1, size_t(bytes.size()));
  std::memcpy(out, bytes.constData(), n);
  out[n] = '\0';
  return int(n);
}

bool Input_Num_Dlg::Password() const { return display_->echoMode() == QLineEdit::Password; }

void Input_Num_Dlg::Show(const QString& t) { display_->setText(t); }

// ---- keypad ----

bool Input_Num_Dlg::FreePointKey(int key, QString& t) {
  // A point needs at least one digit before it, and an address takes no more than three points.
  if (key == 11 && (points_ >= 3 || pointPos_ == 0)) return false;
  const int q = pointPos_;
  pointPos_ = q + 1;
  // q is the digits already in the group. After "192" a 1 gives "192.1", with points_ 1 and
  // pointPos_ 1; in the fourth group the key is refused and pointPos_ goes back to 3.
  if (q >= 3) {
    if (points_ >= 3) {
      pointPos_ = 3;
      return false;
    }
    // A group is full: the point before its fourth digit comes by itself.
    pointPos_ = 1;
    if (key != 11) {
      t += '.';
      ++points_;
    }
  }
  if (key == 11) {
    t += '.';
    pointPos_ = 0;
    ++points_;
    return true;
  }
  if (key == 10) {
    // pointPos_ already counts one new digit, so 3 means a single place was left and "00" shrinks
    // to one 0. Otherwise the second 0 is counted below.
    if (pointPos_ >= 3) {
      t += '0';
    } else {
      if (first_) {
        t = "00";
        first_ = 0;
      } else {
        t += "00";
      }
      ++pointPos_;
    }
    return true;
  }
  if (first_) {
    t = QString::number(key);
    first_ = 0;
  } else {
    t += QChar('0' + key);
  }
  return true;
}

bool Input_Num_Dlg::NumberKey(int key, QString& t) {
  const bool point_typed = t.contains('.');
  // A nonzero pointPos_ is the index of a typed point. With two decimals "12.34" has size 5, more
  // than 2 + 2, and takes no more digits; "12.3" has size 4 and takes one.
  if (key <= 10 && !first_ && decimals_ > 0 && pointPos_ != 0) {
    if (length_ > 0 && t.size() >= length_) return false;
    if (t.size() > pointPos_ + decimals_) return false;
    if (key == 10 && t.size() == pointPos_ + decimals_) key = 0;  // one place left
  }
  if (key <= 9) {
    if (first_) {
      t = QString::number(key);
      // Without the first-zero flag a leading 0 is not kept: the next key replaces it.
      first_ = (key == 0 && !firstZero_) ? 1 : 0;
      return true;
    }
    // The last place is kept for the point: with length_ 7 a seventh digit is refused as long as
    // no point was typed.
    if (points_ == 1 && length_ > 0 && t.size() == length_ - 1 && !point_typed) return false;
    t += QChar('0' + key);
    return true;
  }
  if (key == 10) {
    if (first_) {
      t = firstZero_ ? "00" : "0";
      first_ = firstZero_ ? 0 : 1;
      return true;
    }
    const int n = int(t.size());
    if (length_ == 0) {
      // No line length counts as no room left: one 0.
      t += '0';
      return true;
    }
    // One 0 is added when only one place is left, again not counting the place kept for the point:
    // with length_ 7 and no point, five digits take one 0, four digits take both.
    if (points_ == 1 && !point_typed && n >= length_ - 1) return false;
    if (n >= length_ - 1 || (points_ == 1 && !point_typed && n == length_ - 2))
      t += '0';
    else
      t += "00";
    return true;
  }
  // The point.
  if (points_ != 1 || point_typed) return false;
  // A point typed first gets a 0 before it, since Validate applies the bounds only when the point
  // stands at index 1 or later.
  if (first_) {
    t = "0.";
    pointPos_ = 1;
    first_ = 0;
    return true;
  }
  // Refused when the point would fill the line and leave no room for a decimal.
  if (length_ > 0 && t.size() >= length_ - 1) return false;
  pointPos_ = int(t.size());
  t += '.';
  return true;
}

void Input_Num_Dlg::Input_Num_Item_clicked(int key) {
  if (!hwKey_) doTouchBuzzer();
  if (key < 0 || key > 11) return;
  // Starts from the display, not from entry_, because a Dallas record may have overwritten entry_
  // in the meantime. A refused key leaves the text as it was.
  QString t = display_->text();
  if (!(decimals_ == kFreePoints ? FreePointKey(key, t) : NumberKey(key, t))) return;
  entry_ = t;
  Show(entry_);
}

// points_ is cleared only for addresses, where it counts; with fixed decimals it must stay 1 or no
// point could be typed again.
void Input_Num_Dlg::ResetEntry() {
  first_ = 1;
  entry_ = Password() ? "" : "0";
  if (decimals_ == kFreePoints) {
    entry_.clear();
    points_ = 0;
  }
  pointPos_ = 0;
  Show(entry_);
}

void Input_Num_Dlg::Input_Num_Clear_clicked() {
  if (!hwKey_) doTouchBuzzer();
  ResetEntry();
}

void Input_Num_Dlg::Input_Num_Back_clicked() {
  if (!hwKey_) doTouchBuzzer();
  entry_ = display_->text();
  // A preset or an untouched start is dropped whole instead of losing its last character.
  if (entry_.size() <= 1 || first_) {
    ResetEntry();
    return;
  }
  const QChar removed = entry_.back();
  entry_.chop(1);
  if (decimals_ == kFreePoints) {
    if (removed == '.') {
      --points_;
      // The group before the point is current again, so its digits are recounted: "192." becomes
      // "192", points_ 0 and pointPos_ 3.
      const qsizetype last = entry_.lastIndexOf('.');
      pointPos_ = int(last < 0 ? entry_.size() : entry_.size() - last - 1);
    } else if (pointPos_ > 0) {
      --pointPos_;
    }
  } else if (points_ == 1 && entry_.size() == pointPos_) {
    // The size equals the old point index only when the point itself was just removed, so the
    // decimals limit in NumberKey must be lifted.
    pointPos_ = 0;
  }
  Show(entry_);
}

// ---- answering ----

Input_Num_Dlg::Check Input_Num_Dlg::Validate(QString& t) {
  if (mode_ == kModeReportTitle) {
    bool ok = true;
    const long long v = t.isEmpty() ? 0 : t.toLongLong(&ok);
    if (!ok || (v != 0 && v != 998 && v != 999)) return Check::kRange;
  }
  if (decimals_ == kFreePoints) {
    // Without any point only an empty entry or "0" passes, as no address given.
    if (!t.contains('.')) return t.isEmpty() || t == "0" ? Check::kPass : Check::kAddress;
    const QStringList groups = t.split('.');
    if (groups.size() != 4) return Check::kAddress;
    // An empty group passes; a group fails on a fourth character, a non-digit or a value above
    // 255.
    for (const QString& g : groups) {
      if (g.size() > 3) return Check::kAddress;
      for (QChar c : g)
        if (c < '0' || c > '9') return Check::kAddress;
      if (!g.isEmpty() && g.toInt() > 255) return Check::kAddress;
    }
    return Check::kPass;
  }
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '.' && points_ != 0) {
      // A preset or scanned text did not come through NumberKey, so its point index is picked up
      // here.
      if (first_) pointPos_ = int(i);
      continue;
    }
    return Check::kRange;
  }
  // Empty digits count as 0, and a number too long for 64 bits is out of bounds rather than
  // wrapped.
  const auto in_bounds = [&](const QString& digits) {
    bool ok = true;
    const long long v = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    return ok && !(max_ != 0 && v > max_) && v >= min_;
  };
  if (points_ != 1) return in_bounds(t) ? Check::kPass : Check::kRange;
  const qsizetype point = t.indexOf('.');
  if (point < 1) return Check::kPass;  // typed in units of the last decimal place: no bounds
  if (t.indexOf('.', point + 1) >= 0 || t.size() - point - 1 > decimals_) return Check::kRange;
  // Bounds are in units of the last decimal place. With two decimals "12.5" is filled up to
  // "12.50", loses its point and is compared and returned as "1250".
  QString digits = t;
  while (digits.size() - point - 1 < decimals_) digits += '0';
  digits.remove(point, 1);
  if (!in_bounds(digits)) return Check::kRange;
  t = digits;
  return Check::kPass;
}

// A bad address is cleared, any other entry returns to the preset; either way the next digit
// starts a new text.
void Input_Num_Dlg::ShowCheckError(Check failed) {
  DispErr(GetECRpxgp(), kErrRangeOver);
  if (failed == Check::kAddress) {
    entry_.clear();
    points_ = 0;
  } else {
    entry_ = preset_;
  }
  first_ = 1;
  pointPos_ = 0;
  Show(entry_);
}

// holdsFlags_ is cleared before done() so that the destructor, a late scan or the end of
// KeyScanTask sees the dialog as answered and leaves flags and timers alone.
void Input_Num_Dlg::Finish(int result) {
  dallasTimer_.stop();
  track2Timer_.stop();
  track3Timer_.stop();
  keyScanTimer_.stop();
  if (scannerConnected_ && g_links.disconnectScanner) g_links.disconnectScanner();
  scannerConnected_ = false;
  SetDialogOpenFlag(false);
  ubChkDallas = 0;
  holdsFlags_ = false;
  done(result);
}

void Input_Num_Dlg::Answer() {
  // The dialog stays open, its flags with it, until the key is back.
  if (keyMissing_) {
    DispRegErr(GetECRpxgp(), kErrRestoreDallasKey);
    return;
  }
  Finish(1);
}

void Input_Num_Dlg::Input_Num_OK_clicked() {
  if (!hwKey_) doTouchBuzzer();
  entry_ = display_->text();
  keyScanTimer_.stop();
  remote_global* ctx = GetECRpxgp();
  // clerkAtRemoval_ other than -1 means a key was reported taken away and none put on since.
  if (mode_ == kModeManager && clerkAtRemoval_ != -1 && ctx->ubDallasSignOn) {
    DispRegErr(ctx, kErrRestoreDallasKey);
    return;
  }
  // Validate may rewrite its argument, so it works on a copy that becomes the answer only when it
  // passes.
  QString t = entry_;
  if (const Check c = Validate(t); c != Check::kPass) {
    ShowCheckError(c);
    return;
  }
  entry_ = t;
  scanType_ = kTyped;
  Answer();
}

void Input_Num_Dlg::Input_Num_Close_clicked() {
  if (!hwKey_) doTouchBuzzer();
  keyScanTimer_.stop();
  // Cancelling is refused too, so the operator cannot leave the prompt while the key is away.
  if (keyMissing_ || clerkAtRemoval_ != -1) {
    DispRegErr(GetECRpxgp(), kErrRestoreDallasKey);
    return;
  }
  Finish(0);
}

void Input_Num_Dlg::keyPressEvent(QKeyEvent* event) {
  // Marks the click handlers below as called from a key, which keeps them from sounding the touch
  // buzzer; it must be 0 again on leaving.
  hwKey_ = 1;
  const int k = event->key();
  event->accept();
  if (k >= 1001 && k <= 1009)
    Input_Num_Item_clicked(k - 1000);
  else if (k == 1010)
    Input_Num_Item_clicked(0);
  else if (k == 1011)
    Input_Num_Item_clicked(10);
  else if (k == 1014 || k == Qt::Key_Backspace)
    Input_Num_Back_clicked();
  else if (k == 1016 || k == Qt::Key_Escape)
    Input_Num_Close_clicked();
  else if (k == 1018 || k == 1037 || k == 1090 || k == Qt::Key_Return || k == Qt::Key_Enter)
    Input_Num_OK_clicked();
  else if (k == 1024)
    Input_Num_Clear_clicked();
  else if ((k == 1035 || k == Qt::Key_Period) && points_ == 1)
    Input_Num_Item_clicked(11);
  else if (k >= Qt::Key_0 && k <= Qt::Key_9)
    Input_Num_Item_clicked(k - Qt::Key_0);
  else
    event->ignore();
  hwKey_ = 0;
}

// ---- card, Dallas key and scanner ----

void Input_Num_Dlg::PollTrack(int track) {
  QTimer& timer = track == 2 ? track2Timer_ : track3Timer_;
  // One option selects the track, so of the two timers only the one that matches it goes on
  // polling.
  const bool track2 = Opt(empcard::kReadTrack2) != 0;
  if ((mode_ == kModeManager && !Opt(gen::kCardReaderEnable)) || cardStart_ < 0 || cardLength_ <= 0 ||
      track2 != (track == 2)) {
    timer.stop();
    return;
  }
  // Zeroed before each read, so a track shorter than the buffer ends at a NUL for strnlen.
  uint8_t data[kTrack3Len + 1] = {};
  const auto& read = track == 2 ? Services().getMcr2Data : Services().getMcr3Data;
  if (!read || read(data) != 0) return;
  takeTrack(track, reinterpret_cast<const char*>(data), track == 2 ? kTrack2Len : kTrack3Len);
}

void Input_Num_Dlg::Monitering_Mcr2() { PollTrack(2); }
void Input_Num_Dlg::Monitering_Mcr3() { PollTrack(3); }

void Input_Num_Dlg::takeTrack(int track, const char* data, size_t size) {
  ReadBeep();
  // The field ends at the track's end or NUL and never beyond the longest field.
  const size_t len = data ? strnlen(data, size) : 0;
  // With cardStart_ 4 and cardLength_ 6 the track "1234567890" gives "567890". A track that ends
  // before the field gives an empty entry, which is still passed to Answer.
  const size_t start = size_t(std::max(0, cardStart_));
  const size_t want = size_t(std::clamp(cardLength_, 0, kCardFieldMax));
  const size_t n = start < len ? std::min(want, len - start) : 0;
  entry_ = QString::fromLatin1(data + std::min(start, len), qsizetype(n));
  scanType_ = uint8_t(track == 2 ? kTrack2 : kTrack3);
  Answer();
}

void Input_Num_Dlg::KeyScanTask() {
  // Stopped while the pass runs: the key it sends may end the dialog.
  keyScanTimer_.stop();
  if (g_links.keyScan) g_links.keyScan();
  // Finish clears holdsFlags_, so a pass whose key ended the dialog does not start the timer
  // again.
  if (holdsFlags_) keyScanTimer_.start(kKeyScanMs);
}

void Input_Num_Dlg::MonitoringDallas() {
  uint8_t record[kDallasRecLen] = {};
  if (!Services().getDallasStruct || Services().getDallasStruct(record) != 0) {
    // The lock is looked at only on ticks without a Dallas record; a waiting record goes first.
    if (mode_ == kModeManager) watchModeLock(xComRgv[1]);
    return;
  }
  takeDallasRecord(record);
}

void Input_Num_Dlg::takeDallasRecord(const uint8_t* record) {
  // No further record is polled while this one is handled. DallasError and DallasRestored start
  // the poll again; Finish leaves it stopped.
  dallasTimer_.stop();
  ReadBeep();
  char hex[2 * kDallasIdLen + 1];
  HexaConv(record, kDallasIdLen, hex, 1);
  // entry_ now holds the converted id, while the display keeps what was keyed. The keypad and OK
  // read the display, so the typed text survives the key's absence.
  entry_ = QString::fromLatin1(hex);
  std::memset(aubDallas, 0, sizeof aubDallas);
  // The id must be in the shared aubDallas before GetDallasClerk is called, since its arguments do
  // not carry it.
  std::memcpy(aubDallas, record, kDallasIdLen);
  remote_global* ctx = GetECRpxgp();
  uint8_t emp[kEmpRecSize] = {};
  const int n = GetDallasClerk(ctx, emp);
  if (Services().dallasInit) Services().dallasInit();
  // The first byte is left out of the test, so an id with only that byte set still reports a
  // removal.
  const bool removed = std::all_of(record + 1, record + kDallasIdLen, [](uint8_t b) { return b == 0; });

  if (mode_ == kModeManager) {
    if (removed) {
      clerkAtRemoval_ = ctx->swEmpNo;
      // Taking a key away never answers the prompt: only a key put on with
      // the Dallas manager right does.
      keyMissing_ = 0;
    } else {
      clerkAtRemoval_ = -1;
      // The signed-on employee's own key only ends the error state; it does not answer the manager
      // prompt, even with the manager right.
      if (n == ctx->swEmpNo) {
        DallasRestored();
        return;
      }
    }
  }

  if (keyMissing_) {
    // Only the signed-on employee's key clears the state. Another known key gives the wrong
    // employee error, and a negative n is itself the error code shown.
    if (n >= 0) {
      if (n == ctx->swEmpNo)
        DallasRestored();
      else
        DallasError(kErrWrongEmployee);
    } else {
      DallasError(n);
    }
    return;
  }
  if (mode_ != kModeManager) {
    // Outside the manager prompt the first record, whatever it holds, blocks the answers until the
    // signed-on employee's key is read.
    keyMissing_ = 1;
    DallasError(kErrRestoreDallasKey);
    return;
  }
  // Set before the rights are checked: after a foreign key without them, a second foreign key is
  // refused above until a removal is reported or the own key is back.
  if (!removed) keyMissing_ = 1;
  const uint8_t both = kEmpManager | kEmpMgrDallas;
  // Both bits are needed; one of them alone does not answer the prompt.
  if (!removed && n > 0 && (emp[offsetof(cashier_rec, ubFlags)] & both) == both) {
    scanType_ = kDallasKey;
    Finish(1);
    return;
  }
  DallasError(kErrRestoreDallasKey);
}

void Input_Num_Dlg::DallasError(int code) {
  // Saved at the first error only; a second error would otherwise save the error text as the title
  // to restore.
  if (!dallasErrorShown_) shownTitle_ = title_->text();
  dallasErrorShown_ = true;
  char text[kErrTextLen + 1];
  ErrorText(GetECRpxgp(), kErrRestoreDallasKey, text, sizeof text);
  title_->setText(QString::fromLatin1(text));
  DispRegErr(GetECRpxgp(), code);
  dallasTimer_.start(kPollMs);
}

// Also runs when no error was shown, and then leaves the title alone and just restarts the poll.
void Input_Num_Dlg::DallasRestored() {
  if (dallasErrorShown_) title_->setText(shownTitle_);
  dallasErrorShown_ = false;
  keyMissing_ = 0;
  dallasTimer_.start(kPollMs);
}

void Input_Num_Dlg::watchModeLock(uint8_t position) {
  if (mode_ != kModeManager || position == 0) return;
  bool left = false;
  // X and Z count as one place: a prompt opened at 196 stays open at 197 and closes at 193. Any
  // other stored position never closes it.
  if (lockPosition_ == kLockVoid)
    left = position != kLockVoid;
  else if (lockPosition_ == kLockX || lockPosition_ == kLockZ)
    left = position != kLockX && position != kLockZ;
  if (left) Finish(0);
}

void Input_Num_Dlg::InputScanHandler() {
  if (!holdsFlags_) return;  // already answered
  remote_global* ctx = GetECRpxgp();
  // Copied out of the shared context before releaseScanner gives the hand-off free.
  const QString scanned = QString::fromLatin1(ctx->acEntry, qsizetype(strnlen(ctx->acEntry, sizeof ctx->acEntry)));
  if (g_links.disconnectScanner) g_links.disconnectScanner();
  scannerConnected_ = false;
  if (g_links.releaseScanner) g_links.releaseScanner();
  entry_ = scanned;
  Show(entry_);
  if (keyMissing_) {
    DispRegErr(ctx, kErrRestoreDallasKey);
    return;
  }
  // A scanned answer passes the prompt's checks as a keyed one does, and
  // must fit its line.
  first_ = 1;
  QString t = entry_;
  // t is the whole scan, not the display's text, which QLineEdit cuts to its maximum length. With
  // length_ 6 a 13-digit code is therefore refused, not shortened.
  Check c = length_ > 0 && t.size() > length_ ? Check::kRange : Validate(t);
  if (c != Check::kPass) {
    ShowCheckError(c);
    // The prompt stays open for another scan.
    scannerConnected_ = g_links.connectScanner && g_links.connectScanner(this);
    return;
  }
  entry_ = t;
  // A scan counts as typed, so GetScanType does not tell the two apart.
  scanType_ = kTyped;
  Finish(1);
}

/*
 * Runs the character keypad: touches, the terminal's keyboard and a PC keyboard all fill one byte
 * buffer, text_. A table character goes through MixedTextShow, which finds it by page_, row and
 * column, applies caps_ and the one-shot shift_, gets space from MakeRoom and redraws; EnterAt
 * borrows that path for another page. The constructor ends in init, which sets the defaults, so a
 * caller's length, mode, title and flags come after it. OK, CANCEL or a scan closes the dialog,
 * except that OK on a sale's text line registers it and may stay open for another.
 */
#include "entry/input_char_dlg.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "devices/serial_rx.h"
#include "engine/checks/check_details.h"
#include "engine/register/key_input.h"
#include "engine/register/macro.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale_list.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/obr_manager.h"
#include "entry/text_conv.h"
#include "platform/console.h"
#include "platform/data_root.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/record_files.h"
#include "store/sys_cfg.h"

// clang-format off
const char* const apubInputChar[140] = {
    // BASIC
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "q", "w", "e", "r", "t", "y", "u", "i", "o", "p",
    "a", "s", "d", "f", "g", "h", "j", "k", "l", ";",
    "z", "x", "c", "v", "b", "n", "m", ",", ".", "/",
    "!", "@", "#", "$", "%", "^", "&", "*", "(", ")",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // ETC
    "-", "_", "+", "=", "|", "\\", "[", "]", "{", "}",
    ":", "\"", "'", "<", ">", "?", "\xA2", "\xA3", "\xA5", "\xAC",
    "\xC4", "\xC5", "\xC6", "\xD6", "\xDC", "\xD1", "\xC7", "\xC9", "\xE4", "\xE1",
    "\xE0", "\xE2", "\xE7", "\xEB", "\xE9", "\xE8", "\xEA", "\xEF", "\xED", "\xEC",
    "\xEE", "\xF6", "\xF3", "\xF2", "\xF4", "\xFC", "\xFA", "\xF9", "\xFB", "\xFF",
    "\xE4", "\xE5", "\xE6", "\xF6", "\xFC", "\xF1", "\xE7", "*", "\xBF", "",
    "\xBC", "\xBD", "", "\xDF", "\xB5", "\xD8", "\xF8", "", "", "",
};

// A keyboard enters the same characters as the screen keys.
const char* const (&apubInputCharRKBD)[140] = apubInputChar;

// Captions of the fifty screen buttons of each page, index for index with apubInputChar. Letters
// are shown as capitals whatever CAPS says. The last twenty entries of a page are null because no
// button shows them; those of ETC are reached through the 160-key overlay.
const char* const apubInputCharButton[140] = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
    "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",
    "A", "S", "D", "F", "G", "H", "J", "K", "L", ";",
    "Z", "X", "C", "V", "B", "N", "M", ",", ".", "/",
    "!", "@", "#", "$", "%", "^", "&", "*", "(", ")",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "-", "_", "+", "=", "|", "\\", "[", "]", "{", "}",
    ":", "\"", "'", "<", ">", "?", "\xA2", "\xA3", "\xA5", "\xAC",
    "\xC4", "\xC5", "\xC6", "\xD6", "\xDC", "\xD1", "\xC7", "\xC9", "\xE4", "\xE1",
    "\xE0", "\xE2", "\xE7", "\xEB", "\xE9", "\xE8", "\xEA", "\xEF", "\xED", "\xEC",
    "\xEE", "\xF6", "\xF3", "\xF2", "\xF4", "\xFC", "\xFA", "\xF9", "\xFB", "\xFF",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};
// clang-format on

const char* const apubInputChatDesc[10] = {"BASIC", "ETC", "CAPS LOCK", "SHIFT", "SPACE",
                                           "BACK",  "CLEAR", "",        "DOUBLE", nullptr};

namespace {

// Stands in the text before a double-width character, so such a character uses two bytes of the
// entry's length.
constexpr char kDoubleMark = 0x14;
constexpr int kAlphaLineLen = 40;  // longest line registered in a sale
// The function code whose record holds the multiple-lines option; records count from 0, so
// MultipleLines reads index 249.
constexpr int kFcAlphaText = 250;
constexpr int kPreviewCut = 20;             // bytes of a touch-key caption

// kShown reads the page on display; kEtc and kPair read ETC whatever is on display. The rest,
// apart from kNone, are commands that use no table entry.
enum class Act : uint8_t { kNone, kShown, kEtc, kPair, kCaps, kShift, kDouble, kSpace, kBack };

// One cell of a keyboard overlay: a character of keypad row/column (of the
// page shown or of ETC), or a pair of ETC entries picked by caps and shift,
// or a command.
struct Cell {
  // row2 and col2 count for kPair alone.
  Act act;
  int8_t row = 0, col = 0, row2 = 0, col2 = 0;
};

constexpr Cell N{Act::kNone};
// The casts are needed because a braced initialiser refuses to narrow an int parameter to int8_t.
constexpr Cell E(int r, int c) { return {Act::kEtc, int8_t(r), int8_t(c)}; }
constexpr Cell P(int r, int c, int r2, int c2) { return {Act::kPair, int8_t(r), int8_t(c), int8_t(r2), int8_t(c2)}; }
constexpr Cell kCapsCell{Act::kCaps}, kShiftCell{Act::kShift}, kDoubleCell{Act::kDouble}, kSpaceCell{Act::kSpace},
    kBackCell{Act::kBack};

// 160-key keyboard rows 0 and 5..9, columns 0..10 (rows 1..4 are the keypad's
// own rows).
constexpr Cell kOverlay160[6][11] = {
    {N, N, N, E(0, 1), E(0, 2), E(0, 4), E(0, 8), E(0, 9), E(1, 0), E(1, 1), E(0, 3)},
    {kCapsCell, kShiftCell, kDoubleCell, kSpaceCell, kSpaceCell, kSpaceCell, kSpaceCell, kSpaceCell, kBackCell,
     E(1, 5), E(1, 4)},
    {P(5, 0, 2, 0), P(5, 1, 2, 1), P(5, 2, 2, 2), P(5, 3, 2, 3), P(5, 4, 2, 4), P(5, 5, 2, 5), P(5, 6, 2, 6),
     P(3, 4, 2, 7), E(5, 7), E(0, 6), E(0, 7)},
    {E(2, 9), E(3, 4), E(3, 8), E(4, 2), E(4, 6), E(3, 3), E(3, 7), E(4, 9), E(5, 8), E(6, 0), E(6, 1)},
    {E(3, 0), E(3, 5), E(3, 9), E(4, 3), E(4, 7), E(6, 2), E(6, 3), E(6, 4), P(6, 6, 6, 5), E(1, 9), N},
    {E(3, 1), E(3, 6), E(4, 0), E(4, 4), E(4, 8), E(1, 6), E(1, 7), E(1, 8), E(6, 7), E(6, 8), N},
};
// Column 10 lies beyond the keypad's ten columns, so these four rows take their last key from
// here, at index row - 1.
constexpr Cell kOverlay160Col10[4] = {E(0, 0), E(0, 5), E(1, 2), E(1, 3)};  // rows 1..4
// Keyboard row 1 carries keypad row 4, the symbols "!" to ")" on BASIC; rows 2 to 4 carry the
// letter rows 1 to 3.
constexpr int kKeypadRowOf160Row[4] = {4, 1, 2, 3};                          // rows 1..4

// 90-key keyboard: the positions of the letters, by keypad row 1..3.
constexpr int kLetters90[3][10] = {
    {69, 82, 61, 81, 46, 47, 58, 85, 45, 57},
    {37, 87, 55, 67, 73, 79, 44, 56, 68, 0},
    {59, 88, 49, 70, 43, 86, 80, 0, 0, 0},
};

// PC letter keys at their place in the keypad rows 1..3.
constexpr const char* kQwerty[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// PcKey finds an entry by its Qt key value. Key 0x3B gives ";" from page 0, row 2, column 9, and
// with shift ":" from page 1, row 1, column 0.
struct PcPunct {
  int key;
  int8_t page0, row0, col0, page1, row1, col1;  // with shift 0, with shift 1
};
constexpr PcPunct kPcPunct[] = {
    {0x3B, 0, 2, 9, 1, 1, 0}, {0x2C, 0, 3, 7, 1, 1, 3}, {0x2E, 0, 3, 8, 1, 1, 4}, {0x2F, 0, 3, 9, 1, 1, 5},
    {0x27, 1, 1, 2, 1, 1, 1}, {0x2D, 1, 0, 0, 1, 0, 1}, {0x3D, 1, 0, 3, 1, 0, 2}, {0x5C, 1, 0, 5, 1, 0, 4},
    {0x7B, 1, 0, 6, 1, 0, 8}, {0x7D, 1, 0, 7, 1, 0, 9},
};

// Case of ASCII letters only: accented letters have their own table entries,
// and a locale must not change what a key enters.
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 'a' + 'A') : c; }
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c; }

// The keypad's frames also give their buttons the background colour.
void FillWithButtons(QWidget* w, const QColor& colour) {
  Fill(w, colour);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Button, colour);
  w->setPalette(pal);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h,
                        bool focus = true) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setAutoDefault(false);
  if (!focus) b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

InputCharDlg::InputCharDlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : EntryDialog(parent, flags) {
  setObjectName(name ? name : "InputCharDlg");
  setModal(modal);
  setWindowTitle("INPUT CHAR");
  setMinimumSize(640, 480);

  frame_ = new QFrame(this);
  frame_->setObjectName("InputChar_MainFrame");
  frame_->setGeometry(0, 0, 640, 480);
  FillWithButtons(frame_, QColor(116, 181, 255));

  title_ = new QLabel(frame_);
  title_->setObjectName("InputChar_Title_label");
  title_->setGeometry(0, 0, 640, 35);
  title_->setAlignment(Qt::AlignCenter);
  title_->setTextFormat(Qt::PlainText);
  FillWithButtons(title_, QColor(170, 170, 255));

  type_ = new QButtonGroup(this);
  type_->setObjectName("InputChar_Type_buttonGroup");
  basic_ = MakeButton(frame_, "InputChar_TypeBasic_button", QString(), 11, 46, 93, 38);
  etc_ = MakeButton(frame_, "InputChar_TypeEtc_button", QString(), 108, 46, 93, 38);
  basic_->setCheckable(true);
  etc_->setCheckable(true);
  // The ids serve as page numbers: 0 is BASIC, 1 is ETC.
  type_->addButton(basic_, 0);
  type_->addButton(etc_, 1);

  caps_button_ = MakeButton(frame_, "InputChar_CapsLock_button", QString(), 300, 46, 80, 38);
  caps_button_->setCheckable(true);
  double_button_ = MakeButton(frame_, "InputChar_Double_button", QString(), 385, 46, 85, 38);
  double_button_->setCheckable(true);

  preview_ = MakeButton(frame_, "InputChar_Preview_button", QString(), 490, 40, 62, 52, false);
  FillWithButtons(preview_, QColor(255, 209, 187));

  view_ = new QTextEdit(frame_);
  view_->setObjectName("InputChar_textEdit");
  view_->setGeometry(5, 95, 630, 30);
  view_->setMaximumHeight(30);
  view_->setReadOnly(true);
  view_->setFocusPolicy(Qt::NoFocus);
  view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  // Five rows 54 pixels apart: the last starts at 129 + 4 * 54 = 345 and ends at 397, just above
  // the SHIFT row at 400.
  for (int g = 0; g < 5; ++g) {
    auto* box = new QWidget(frame_);
    box->setGeometry(5, 129 + 54 * g, 630, 52);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    rows_[g] = new QButtonGroup(this);
    rows_[g]->setObjectName(QString("InputChar_row%1_buttonGroup").arg(g + 1));
    for (int n = 0; n < 10; ++n) {
      auto* b = new QPushButton(box);
      b->setObjectName(QString("InputChar_row%1_button_%2").arg(g + 1).arg(n + 1));
      b->setMinimumSize(55, 50);
      b->setFocusPolicy(Qt::NoFocus);
      b->setAutoDefault(false);
      layout->addWidget(b);
      // The id is the column that the row's slot hands to MixedTextShow.
      rows_[g]->addButton(b, n);
    }
  }

  shift_button_ = MakeButton(frame_, "InputChar_Shift_button", QString(), 5, 400, 120, 35);
  space_ = MakeButton(frame_, "InputChar_Space_button", QString(), 130, 400, 250, 35);
  back_ = MakeButton(frame_, "InputChar_Back_button", QString(), 385, 400, 120, 35);
  clear_ = MakeButton(frame_, "InputChar_Clear_button", QString(), 515, 400, 120, 35, false);

  auto* close = new QFrame(frame_);
  close->setObjectName("InputChar_CloseFrame");
  close->setGeometry(5, 440, 630, 35);
  auto* closeLayout = new QHBoxLayout(close);
  closeLayout->setObjectName("InputChar_CloseFrameLayout");
  closeLayout->setContentsMargins(0, 0, 0, 0);
  closeLayout->setSpacing(5);
  yes_ = new QPushButton(close);
  yes_->setObjectName("InputChar_Yes_button");
  yes_->setAutoDefault(false);
  no_ = new QPushButton(close);
  no_->setObjectName("InputChar_No_button");
  no_->setAutoDefault(false);
  closeLayout->addWidget(yes_);
  closeLayout->addWidget(no_);

  connect(type_, &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_Type_buttonGroup_clicked);
  connect(rows_[0], &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_row1_buttonGroup_clicked);
  connect(rows_[1], &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_row2_buttonGroup_clicked);
  connect(rows_[2], &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_row3_buttonGroup_clicked);
  connect(rows_[3], &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_row4_buttonGroup_clicked);
  connect(rows_[4], &QButtonGroup::idClicked, this, &InputCharDlg::InputChar_row5_buttonGroup_clicked);
  // Unlike clicked and idClicked, toggled also fires when code calls setChecked, so such callers
  // raise silent_ first to avoid a click.
  connect(caps_button_, &QPushButton::toggled, this, &InputCharDlg::InputChar_CapsLock_button_toggled);
  connect(double_button_, &QPushButton::toggled, this, &InputCharDlg::InputChar_Double_button_toggled);
  connect(yes_, &QPushButton::clicked, this, &InputCharDlg::InputChar_Yes_button_clicked);
  connect(no_, &QPushButton::clicked, this, &InputCharDlg::InputChar_No_button_clicked);
  connect(shift_button_, &QPushButton::clicked, this, &InputCharDlg::InputChar_Shift_button_clicked);
  connect(space_, &QPushButton::clicked, this, &InputCharDlg::InputChar_Space_button_clicked);
  connect(back_, &QPushButton::clicked, this, &InputCharDlg::InputChar_Back_button_clicked);
  connect(clear_, &QPushButton::clicked, this, &InputCharDlg::InputChar_Clear_button_clicked);

  // Keys go to the keypad itself: a touched button holding the focus would
  // take the PC Space and Tab keys for its own.
  for (QPushButton* b : findChildren<QPushButton*>()) b->setFocusPolicy(Qt::NoFocus);

  init();
}

InputCharDlg::~InputCharDlg() = default;

// Puts up the starting state: BASIC page, capitals on, empty text, mode 0. It overwrites mode_ and
// lineCount_, so running it after a caller's settings would lose them.
void InputCharDlg::init() {
  setGeometry(80, 0, 640, 480);
  silent_ = 1;
  result_ = 0;

  frame_->setFont(VeraMono(14));
  title_->setFont(VeraMono(18));

  languageChange();

  preview_->hide();
  std::memset(text_, 0, sizeof text_);
  caps_ = 1;
  shift_ = 0;
  double_ = 0;
  page_ = 0;
  mode_ = 0;
  lineCount_ = 0;

  caps_button_->setChecked(true);
  // Raised again because the caps slot has just run and its Click used the flag up. Checking
  // basic_ emits no idClicked, so the flag is then lowered by hand.
  silent_ = 1;
  basic_->setChecked(true);
  silent_ = 0;

  DoDisplayInputText(0);
  RefreshEvents(GetECRpxgp());
}

void InputCharDlg::languageChange() {
  basic_->setText(toUniString(apubInputChatDesc[0]));
  etc_->setText(toUniString(apubInputChatDesc[1]));
  caps_button_->setText(toUniString(apubInputChatDesc[2]));
  double_button_->setText(toUniString(apubInputChatDesc[8]));
  shift_button_->setText(toUniString(apubInputChatDesc[3]));
  space_->setText(toUniString(apubInputChatDesc[4]));
  clear_->setText(toUniString(apubInputChatDesc[6]));
  const QString arrow = QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png");
  if (QFile::exists(arrow)) {
    back_->setIcon(QIcon(arrow));
    back_->setIconSize(QSize(32, 24));
  } else {
    // Without the picture the key shows the Unicode left arrow instead.
    back_->setText(QString(QChar(0x2190)));
  }
  yes_->setText(apubYesNo[4]);
  no_->setText(apubYesNo[5]);
}

// ---- set-up and result ----

void InputCharDlg::DoDisplayInputText(int page) {
  // The table holds two pages only; another number would index outside it.
  if (page != 0 && page != 1) return;
  for (int g = 0; g < 5; ++g)
    for (int n = 0; n < 10; ++n) {
      // Page 1, row 2, button 0 reads entry 70 + 20 = 90. A null entry leaves its button blank.
      const char* caption = apubInputCharButton[page * kInputCharPageSize + g * 10 + n];
      rows_[g]->button(n)->setText(caption ? toUniString(caption) : QString());
    }
}

void InputCharDlg::setTitle(const QString& title) {
  // Kept without the number so that the OK handler can set it again. Each call in multiple-line
  // mode counts one up, "[1] NOTE" and then "[2] NOTE", so mode_ must be set before the first
  // title.
  titleText_ = title;
  QString shown = title;
  if (mode_ == kModeAlphaText && MultipleLines()) shown = QString("[%1] %2").arg(++lineCount_).arg(title);
  title_->setText(toUniString2(shown, 0));
}

// Takes the text up to its first NUL, at most kTextSize - 1 bytes, so text_ stays terminated.
// length_ is not applied here: a longer preset stays whole and MakeRoom refuses further
// characters.
void InputCharDlg::setValue(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  std::memset(text_, 0, sizeof text_);
  std::memcpy(text_, bytes.constData(), std::min<size_t>(strnlen(bytes.constData(), bytes.size()), kTextSize - 1));
  RefreshText();
}

// A null pointer simply empties the text.
void InputCharDlg::setValue(const unsigned char* text) {
  std::memset(text_, 0, sizeof text_);
  if (text) std::memcpy(text_, text, strnlen(reinterpret_cast<const char*>(text), kTextSize - 1));
  RefreshText();
}

// The upper limit leaves text_ its closing NUL even when the entry is full.
void InputCharDlg::setLength(int length) { length_ = std::clamp(length, 0, kTextSize - 1); }

// 0 is off and 1 is on, both open to the operator; 2 is off and 3 or more is on, with the button
// locked.
void InputCharDlg::setCapsFlag(unsigned char value) {
  silent_ = 1;
  caps_button_->setChecked(value % 2 == 1 || value >= 3);
  caps_button_->setEnabled(value < 2);
  // The toggled slot runs only when the state really changes, so caps_ is set and silent_ lowered
  // here for the other case.
  caps_ = caps_button_->isChecked() ? 1 : 0;
  silent_ = 0;
}

// Uses the coding of setCapsFlag: 2, for instance, locks DOUBLE off.
void InputCharDlg::setDoubleFontFlag(unsigned char value) {
  silent_ = 1;
  double_button_->setChecked(value % 2 == 1 || value >= 3);
  double_button_->setEnabled(value < 2);
  double_ = double_button_->isChecked() ? 1 : 0;
  silent_ = 0;
}

// Modes 1 to 4 also bring up the touch-key preview, each with its own size from kPreview.
// UniqueConnection lets the method be called again without one scan running the handler twice.
void InputCharDlg::setMode(int mode) {
  mode_ = mode;
  if (mode != kModeAlphaText)
    connect(&xObrManager, &QObr::ObrActive, this, &InputCharDlg::InputScanHandler, Qt::UniqueConnection);
  if (mode < 1 || mode > 4) return;
  static constexpr QSize kPreview[4] = {{62, 52}, {62, 85}, {120, 52}, {120, 85}};
  // The taller previews reach from y 40 to 125, level with the text line, so the line is shortened
  // to end at x 475, left of the preview at 510.
  view_->setGeometry(5, 95, 470, 30);
  preview_->setGeometry(QRect(QPoint(510, 40), kPreview[mode - 1]));
  preview_->show();
  RefreshPreview();
}

// Hands over exactly length_ bytes, padded with zeros. A text that fills the entry comes without a
// NUL, so the caller must not count on one.
void InputCharDlg::getString(unsigned char* buffer) {
  if (buffer) std::memcpy(buffer, text_, size_t(length_));
}

bool InputCharDlg::MultipleLines() const {
  func_key key{};
  // A record that cannot be read counts as single-line.
  if (GetFileRec(F_FUNCKEY, kFcAlphaText - 1, 1, &key) != 1) return false;
  return FkOn(key, fk::alpha::kMultipleLines);
}

int InputCharDlg::TextLength() const { return int(strnlen(text_, kTextSize - 1)); }

// ---- entering and showing the text ----

bool InputCharDlg::MakeRoom() {
  // Besides checking, this writes the double-width mark at the end of the text, so call it only
  // when a character is certain to follow. With length_ 10 and DOUBLE on, 8 bytes used leave room
  // for mark and character; 9 do not.
  const int n = TextLength();
  if (double_) {
    if (n >= length_ - 1) return false;
    text_[n] = kDoubleMark;
    return true;
  }
  return n < length_;
}

// Enters one table character; row and column count from 0. Rows 5 and 6 are accepted although no
// button shows them, because the keyboard overlay uses them.
void InputCharDlg::MixedTextShow(int row, int column, int keyboard) {
  if (row < 0 || row > 6 || column < 0 || column > 9) return;
  const int at = page_ * kInputCharPageSize + row * 10 + column;
  const char* entry = (keyboard ? apubInputCharRKBD : apubInputChar)[at];
  // MakeRoom has to be tested last: it may write a mark, and an empty table entry must not leave
  // one without its character.
  if (entry == nullptr || entry[0] == '\0' || !MakeRoom()) return;
  bool upper = caps_ == 1;
  // A pending SHIFT reverses CAPS for this one character: with CAPS on, SHIFT and the Q key enter
  // "q".
  if (shift_) {
    upper = !upper;
    shift_ = 0;
  }
  const unsigned char c = static_cast<unsigned char>(entry[0]);
  // The length is measured again because MakeRoom may have added a mark: after "A" with DOUBLE on,
  // the mark is at index 1 and the character goes to index 2.
  text_[TextLength()] = char(upper ? Upper(c) : Lower(c));
  RefreshText();
  RefreshPreview();
}

// Borrows page_ for the lookup and puts it back. The buttons are not redrawn, so the operator
// still sees the page chosen before.
void InputCharDlg::EnterAt(int page, int row, int column) {
  const int shown = page_;
  page_ = page;
  MixedTextShow(row, column, 1);
  page_ = shown;
}

QString InputCharDlg::ShownText(int kind) const {
  // One star stands for each byte, so a double-width character shows as two.
  if (mode_ == kModeSecret) return QString(int(TextLength()), QChar('*'));
  return toUniString2(QString::fromLatin1(text_), kind);
}

void InputCharDlg::RefreshText() {
  view_->setText(ShownText(1));
  // The view is one line high and has no vertical scroll bar, so the end of the text must be
  // brought into sight.
  view_->moveCursor(QTextCursor::End);
}

// Works on a copy of the first 20 bytes, so text_ stays as entered. Modes 1 to 4 become sizes 0 to
// 3; other modes are clamped into that range.
void InputCharDlg::RefreshPreview() {
  char work[kTextSize] = {};
  std::memcpy(work, text_, std::min<size_t>(TextLength(), kPreviewCut));
  AdjustDescriptor(work, std::clamp(mode_ - 1, 0, 3), 0);
  preview_->setText(toUniString(work));
}

// ---- keys on the screen ----

void InputCharDlg::Click() {
  // silent_ mutes one click and is used up by it. inKey_ mutes every click while a key is handled,
  // since one key may run several slots.
  if (silent_ || inKey_) {
    silent_ = 0;
    return;
  }
  doTouchBuzzer();
}

// The five row slots differ only in the row they pass. The click comes first, so a touch sounds
// even when the character finds no room.
void InputCharDlg::InputChar_row1_buttonGroup_clicked(int id) {
  Click();
  MixedTextShow(0, id, 0);
}
void InputCharDlg::InputChar_row2_buttonGroup_clicked(int id) {
  Click();
  MixedTextShow(1, id, 0);
}
void InputCharDlg::InputChar_row3_buttonGroup_clicked(int id) {
  Click();
  MixedTextShow(2, id, 0);
}
void InputCharDlg::InputChar_row4_buttonGroup_clicked(int id) {
  Click();
  MixedTextShow(3, id, 0);
}
void InputCharDlg::InputChar_row5_buttonGroup_clicked(int id) {
  Click();
  MixedTextShow(4, id, 0);
}

// Stores the space without MakeRoom: it takes one byte even with DOUBLE on, and a pending SHIFT
// stays pending.
void InputCharDlg::InputChar_Space_button_clicked() {
  Click();
  const int n = TextLength();
  if (n >= length_) return;
  text_[n] = ' ';
  RefreshText();
  RefreshPreview();
}

void InputCharDlg::InputChar_Back_button_clicked() {
  Click();
  const int n = TextLength();
  if (n == 0) return;
  // A double-width character goes together with its mark: for "A", mark, "B", n is 3 and text_[1]
  // is the mark, so two bytes go and "A" remains.
  const int cut = n >= 2 && text_[n - 2] == kDoubleMark ? 2 : 1;
  std::memset(text_ + n - cut, 0, size_t(cut));
  RefreshText();
  RefreshPreview();
}

// Empties the text only; CAPS, DOUBLE and a pending SHIFT stay. The OK handler also uses it
// between two lines.
void InputCharDlg::InputChar_Clear_button_clicked() {
  Click();
  std::memset(text_, 0, sizeof text_);
  view_->clear();
  preview_->setText(QString());
}

// Not a toggle: a second press leaves the shift pending, and the next table character uses it up.
void InputCharDlg::InputChar_Shift_button_clicked() {
  Click();
  shift_ = 1;
}

void InputCharDlg::InputChar_CapsLock_button_toggled(bool on) {
  Click();
  caps_ = on ? 1 : 0;
}

void InputCharDlg::InputChar_Double_button_toggled(bool on) {
  Click();
  double_ = on ? 1 : 0;
}

void InputCharDlg::InputChar_Type_buttonGroup_clicked(int id) {
  Click();
  page_ = id == 0 ? 0 : 1;
  // F1 and F2 call this slot without touching a button, so the checked states must be set here
  // too.
  basic_->setChecked(page_ == 0);
  etc_->setChecked(page_ == 1);
  DoDisplayInputText(page_);
}

// ---- OK, CANCEL and a scan ----

void InputCharDlg::Leave(int result) {
  // Lowered before closing, so that InputScanHandler drops a scan that arrives late.
  waiting_ = false;
  done(result);
}

void InputCharDlg::InputChar_Yes_button_clicked() {
  Click();
  // Only a sale's text line is registered here; in other modes the text waits in text_ for
  // getString.
  if (mode_ != kModeAlphaText) {
    Leave(Accepted);
    return;
  }
  char line[kAlphaLineLen + 1] = {};
  // At most 40 bytes go into 41 zeroed ones, so the line is always terminated.
  std::memcpy(line, text_, size_t(std::min(length_, kAlphaLineLen)));
  remote_global* ctx = GetECRpxgp();
  // An empty line, or one that replaces a preset text, goes back to the caller.
  if (line[0] == '\0' || ctx->ubAlphaPreset != 0) {
    Leave(Accepted);
    return;
  }
  const bool multi = MultipleLines();
  result_ = RegFuncAlphaSub(ctx, line, multi ? 1 : 0, 0);
  // A negative code closes the dialog as rejected and stays in result_.
  if (result_ < 0) {
    Leave(Rejected);
    return;
  }
  // The dialog stays open between lines and the caller gets no turn, so each line's key event is
  // passed to MngItemz here.
  if (multi) {
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = kFcAlphaText;
    uint16_t at = 0;
    MngItemz(ctx, &ev, &at, kItemzKey);
    DspItemz(ctx, 0);
  }
  // The clear slot makes a click of its own; muting it keeps one touch of OK to one sound.
  silent_ = 1;
  InputChar_Clear_button_clicked();
  if (!multi) {
    Leave(Accepted);
    return;
  }
  // Setting the same title again moves the line number on by one.
  setTitle(titleText_);
}

void InputCharDlg::InputChar_No_button_clicked() {
  Click();
  // Multiple-line mode reports CANCEL through result_ as well; otherwise result_ stays as it was.
  if (mode_ == kModeAlphaText && MultipleLines()) result_ = kErrCancelled;
  Leave(Rejected);
}

void InputCharDlg::InputScanHandler() {
  if (!waiting_) return;
  remote_global* ctx = GetECRpxgp();
  // The scan replaces whatever was typed so far, and is cut to length_.
  std::memset(text_, 0, sizeof text_);
  std::memcpy(text_, ctx->acEntry, size_t(std::min(length_, kEntryLen)));
  // The scanned characters now live in text_; emptying the entry keeps them from being taken again
  // as keyed input.
  std::memset(ctx->acEntry, 0, sizeof ctx->acEntry);
  ctx->ubEntryCnt = 0;
  view_->setText(ShownText(0));
  view_->moveCursor(QTextCursor::End);
  // Without arguments this cuts all receivers from the object's signals, so a further scan needs
  // setMode to connect again.
  xObrManager.disconnect();
  waiting_ = false;
  ReleaseObrSm();
  done(Accepted);
}

// ---- keys of the terminal's keyboard and of a PC keyboard ----

void InputCharDlg::Toggle(QPushButton* button) {
  // A toggle the caller locked stays as the caller set it.
  if (button->isEnabled()) button->setChecked(!button->isChecked());
}

void InputCharDlg::keyPressEvent(QKeyEvent* event) {
  const int k = event->key();
  event->accept();
  silent_ = 1;
  inKey_ = true;
  // Values 1001 to 4095 are taken as terminal keys. Qt's letters and digits lie below this range
  // and keys such as Escape far above it, so those go to PcKey.
  if (k >= 1001 && k <= 0xFFF) {
    // The 90-key board uses the overlay position for characters and k - 1000 as the function code;
    // the other board works from the position alone.
    if (xSysCfg.ubKeyType == 1)
      Keyboard90(xAlphaOverlay, k - 1000);
    else
      AlphaOverlay(xAlphaOverlay);
  } else {
    PcKey(event);
  }
  inKey_ = false;
  silent_ = 0;
}

// Codes 1 to 10 are the first keypad row: on BASIC, 1 enters "1" and 10 enters "0". okOnCashDone
// lets codes 18 and 37 act as OK too, and a code not listed does nothing.
void InputCharDlg::FunctionKey(int code, bool okOnCashDone) {
  if (code >= 1 && code <= 10) {
    MixedTextShow(0, code - 1, 1);
  } else if (code == 11) {
    // Each of the two characters asks for its own room, so with one byte left only the first is
    // entered.
    MixedTextShow(0, 9, 1);
    MixedTextShow(0, 9, 1);
  } else if (code == 35) {
    MixedTextShow(3, 8, 1);
  } else if (code == 24) {
    InputChar_Clear_button_clicked();
  } else if (code == 90 || (okOnCashDone && (code == 18 || code == 37))) {
    InputChar_Yes_button_clicked();
  } else if (code == 16) {
    InputChar_No_button_clicked();
  }
}

// Positions count down the columns, ten to a column. 1 to 110 are the character area of eleven
// columns; 111 to 160 are function keys.
void InputCharDlg::AlphaOverlay(long position) {
  if (position < 1 || position > 160) return;
  if (position > 110) {
    remote_global* ctx = GetECRpxgp();
    char digits[16] = {};
    // Keyboard levels 0 and 1 both read layout 0; level 2 reads layout 1.
    FunctionKey(GetKeyLoc(ctx->ubKbdLevel ? ctx->ubKbdLevel - 1 : 0, int(position), digits), true);
    shift_ = 0;
    return;
  }
  ConsoleTrace("ALPHA, %ld\n\r", position);
  // Position 23 gives column 2, row 2; row 2 maps to keypad row 1, so BASIC enters the letter E.
  const int col = int(position - 1) / 10, row = int(position - 1) % 10;
  Cell cell;
  if (row >= 1 && row <= 4)
    cell = col == 10 ? kOverlay160Col10[row - 1] : Cell{Act::kShown, int8_t(kKeypadRowOf160Row[row - 1]), int8_t(col)};
  else
    cell = kOverlay160[row == 0 ? 0 : row - 4][col];
  switch (cell.act) {
    case Act::kNone: break;
    case Act::kShown: MixedTextShow(cell.row, cell.col, 1); break;
    case Act::kEtc: EnterAt(1, cell.row, cell.col); break;
    case Act::kPair:
      // The first entry is the small letter, used when CAPS and SHIFT are both on or both off; the
      // second is the capital. For P(5, 0, 2, 0) CAPS alone enters 0xC4, CAPS with SHIFT 0xE4.
      if ((caps_ == 1) == (shift_ == 1))
        EnterAt(1, cell.row, cell.col);
      else
        EnterAt(1, cell.row2, cell.col2);
      break;
    case Act::kCaps: Toggle(caps_button_); break;
    case Act::kDouble: Toggle(double_button_); break;
    // SHIFT returns early because the line after the switch would cancel it at once; Space and
    // Back return early so that a pending shift outlives them.
    case Act::kShift: InputChar_Shift_button_clicked(); return;
    case Act::kSpace: InputChar_Space_button_clicked(); return;
    case Act::kBack: InputChar_Back_button_clicked(); return;
  }
  shift_ = 0;
}

void InputCharDlg::Keyboard90(int position, int code) {
  // Zero marks an unused place and is never matched. Position 69 is found at row 0, column 0,
  // which is keypad row 1: "q" on BASIC.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 10; ++c)
      if (kLetters90[r][c] != 0 && kLetters90[r][c] == position) {
        MixedTextShow(r + 1, c, 1);
        return;
      }
  // The EnterAt keys give the same ETC character whatever page is shown; the MixedTextShow keys,
  // like the letters above, follow the page.
  switch (position) {
    case 11: EnterAt(1, 1, 9); return;
    case 12: EnterAt(1, 1, 7); return;
    case 31: EnterAt(1, 0, 1); return;
    case 13: MixedTextShow(4, 8, 1); return;
    case 19: MixedTextShow(4, 9, 1); return;
    case 20: MixedTextShow(3, 9, 1); return;
    case 25: MixedTextShow(4, 6, 1); return;
    case 48: Toggle(double_button_); return;
    case 60: Toggle(caps_button_); return;
    case 71: InputChar_Space_button_clicked(); return;
    case 72: InputChar_Back_button_clicked(); return;
    default: break;
  }
  // Positions without a character fall back on the key's function code, and a pending shift ends
  // with them.
  FunctionKey(code, false);
  shift_ = 0;
}

void InputCharDlg::PcKey(QKeyEvent* event) {
  const int k = event->key();
  const bool shiftHeld = event->modifiers() & Qt::ShiftModifier;
  // Shift held on the PC acts like the keypad's SHIFT, for the digit and punctuation lookups
  // below.
  if (shiftHeld) shift_ = 1;
  switch (k) {
    case Qt::Key_Space:
      if (shiftHeld)
        shift_ = 0;
      else
        InputChar_Space_button_clicked();
      return;
    case Qt::Key_Backspace: InputChar_Back_button_clicked(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: InputChar_Yes_button_clicked(); return;
    case Qt::Key_Escape: InputChar_No_button_clicked(); return;
    // Tab is swallowed, so its control character never reaches the text.
    case Qt::Key_Tab: return;
    case Qt::Key_CapsLock: Toggle(caps_button_); break;
    case Qt::Key_F1: InputChar_Type_buttonGroup_clicked(0); break;
    case Qt::Key_F2: InputChar_Type_buttonGroup_clicked(1); break;
    case Qt::Key_F3: Toggle(double_button_); break;
    default:
      if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        // Key_1 is column 0 and Key_0 column 9. With a pending shift the symbol row is used: on
        // BASIC, SHIFT and 2 enter "@".
        MixedTextShow(shift_ ? 4 : 0, k == Qt::Key_0 ? 9 : k - Qt::Key_1, 1);
      } else if (k >= Qt::Key_A && k <= Qt::Key_Z) {
        // The letter in the case the PC typed it (its Shift and Caps Lock
        // made the event's text); the keypad's CAPS and SHIFT are for its
        // own keys and stay as they are.
        const QString typed = event->text();
        // If the event has no single letter as text, for instance with Ctrl held, the Shift key
        // decides the case.
        const bool upper = typed.size() == 1 && typed[0].isLetter() ? typed[0].isUpper() : shiftHeld;
        const uint8_t caps = caps_;
        // caps_ is borrowed to force the case, and shift_ is cleared so that MixedTextShow does
        // not reverse it.
        caps_ = upper ? 1 : 0;
        shift_ = 0;
        const char letter = char('a' + (k - Qt::Key_A));
        // The letter "g" is at index 4 of the second string, so it is entered from keypad row 2,
        // column 4.
        for (int r = 0; r < 3; ++r)
          if (const char* at = std::strchr(kQwerty[r], letter)) MixedTextShow(r + 1, int(at - kQwerty[r]), 1);
        caps_ = caps;
      } else if (const auto* p = std::find_if(std::begin(kPcPunct), std::end(kPcPunct),
                                              [k](const PcPunct& e) { return e.key == k; });
                 p != std::end(kPcPunct)) {
        if (shift_)
          EnterAt(p->page1, p->row1, p->col1);
        else
          EnterAt(p->page0, p->row0, p->col0);
      } else if (!event->text().isEmpty()) {
        // Engine text holds single printable bytes: control characters (the
        // double-width mark among them) and characters beyond ISO 8859-1
        // are not entered.
        for (const QChar ch : event->text()) {
          const char16_t u = ch.unicode();
          // MakeRoom is asked last here too, so a character that is filtered out leaves no mark
          // behind.
          if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u > 0xFF || !MakeRoom()) continue;
          text_[TextLength()] = char(u);
        }
        RefreshText();
      } else {
        // A key without text, such as Shift itself, leaves the pending shift for the key that
        // follows.
        return;
      }
      break;
  }
  // The one-shot shift ends here even when the key entered nothing, as with F1 to F3 or a full
  // text.
  shift_ = 0;
}

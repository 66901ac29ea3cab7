/*
 * Builds an 18-key pad over a line edit and lets the keys edit that field directly, so typing on a
 * real keyboard and on the pad can be mixed. Nothing is checked while typing. The closing handler
 * copies the field into text_, and on OK turns it to upper case and tests each character. A
 * refused entry puts back start_ and keeps the dialog open. The getters read text_, so they are of
 * use only after exec() has returned OK.
 */
#include "system/hex_keypad_dlg.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "devices/device_layer.h"
#include "entry/dialog_services.h"
#include "entry/fonts.h"
#include "entry/text_conv.h"
#include "platform/data_root.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "system/dialog_parts.h"

namespace {

constexpr int kKeyCount = 18;
// The grid of three rows of six keys, by key number.
constexpr int kGrid[3][6] = {{10, 11, 12, 13, 14, 15}, {5, 6, 7, 8, 9, 16}, {0, 1, 2, 3, 4, 17}};
// Indexed by key number, not by place in the grid, so the order must follow the key numbers: 10 is
// A, 16 the double zero, 17 the back key.
constexpr const char* kNames[kKeyCount] = {
    "Input_Hex_Zero_button", "Input_Hex_1_button", "Input_Hex_2_button", "Input_Hex_3_button",
    "Input_Hex_4_button",    "Input_Hex_5_button", "Input_Hex_6_button", "Input_Hex_7_button",
    "Input_Hex_8_button",    "Input_Hex_9_button", "Input_Hex_A_button", "Input_Hex_B_button",
    "Input_Hex_C_button",    "Input_Hex_D_button", "Input_Hex_E_button", "Input_Hex_F_button",
    "Input_Hex_DoubleZero_button", "Input_Hex_Back_button"};

// Keys below 16 index the digit string, so 11 gives "B". The back key gets an empty text because
// init() gives it an icon or an arrow.
QString KeyText(int key) {
  if (key < 16) return QString(QChar("0123456789ABCDEF"[key]));
  return key == Input_Hex_Dlg::kKeyDoubleZero ? QStringLiteral("00") : QString();
}

// Accepts capitals only; the closing handler turns a-f to upper case before it calls this.
bool IsHexDigit(QChar c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

Input_Hex_Dlg::Input_Hex_Dlg(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags) {
  setObjectName(QString::fromLatin1(name ? name : "Input_Hex_Dlg"));
  setModal(modal);

  frame_ = MakeBoxFrame(this, "Input_Hex_MainFrame", 515, 286);
  title_ = MakeBoxTitle(frame_, "Input_Hex_Title_label", 2, 2, 511, 32);

  edit_ = new QLineEdit(frame_);
  edit_->setObjectName("Input_Hex_lineEdit");
  edit_->setGeometry(6, 40, 503, 36);
  edit_->setAlignment(Qt::AlignRight);

  keys_ = new QButtonGroup(this);
  keys_->setObjectName("Input_Hex_buttonGroup");
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 6; ++col) {
      const int key = kGrid[row][col];
      // Steps of 84 and 52 pixels leave a gap of 4 between keys of 80 by 48. Row 1, column 5 holds
      // key 16 and lands at x 426, y 134.
      QPushButton* b = MakeButton(frame_, kNames[key], 6 + 84 * col, 82 + 52 * row, 80, 48);
      // The key number becomes the button id, which is what idClicked hands to the click handler.
      keys_->addButton(b, key);
      // back_ is set only here, so kGrid must contain kKeyBack before init() uses the pointer.
      if (key == kKeyBack) back_ = b;
    }
  }

  close_ = new QButtonGroup(this);
  close_->setObjectName("Input_Hex_Close_buttonGroup");
  yes_ = MakeButton(frame_, "Input_Hex_Yes_button", 6, 242, 249, 38);
  no_ = MakeButton(frame_, "Input_Hex_No_button", 260, 242, 249, 38);
  close_->addButton(yes_, kButtonOk);
  close_->addButton(no_, kButtonCancel);

  languageChange();
  connect(keys_, &QButtonGroup::idClicked, this, &Input_Hex_Dlg::Input_Hex_buttonGroup_clicked);
  connect(close_, &QButtonGroup::idClicked, this, &Input_Hex_Dlg::Input_Hex_Close_buttonGroup_clicked);
  init();
}

void Input_Hex_Dlg::init() {
  text_.clear();
  start_.clear();
  setGeometry(142, 97, 515, 286);
  setFont(VeraMono(14));
  title_->setFont(VeraMono(18));
  edit_->setFont(VeraMono(18));
  const QString arrow = QString::fromStdString(ProgramDir() + "/image/pix_arrow_left.png");
  if (QFile::exists(arrow)) {
    back_->setIcon(QIcon(arrow));
    back_->setIconSize(QSize(40, 40));
  } else {
    // Without the image file the key shows a left arrow character, so it is not left blank.
    back_->setText(QString(QChar(0x2190)));
  }
  yes_->setText(toUniString(apubYesNo[4], 0));
  no_->setText(toUniString(apubYesNo[5], 0));
  edit_->setFocus();
}

void Input_Hex_Dlg::languageChange() {
  setWindowTitle(QStringLiteral("INPUT HEX"));
  // Stops before kKeyBack, so the back key keeps its icon or arrow.
  for (int key = 0; key < kKeyBack; ++key) keys_->button(key)->setText(KeyText(key));
}

void Input_Hex_Dlg::setTitle(const QString& text) { title_->setText(toUniString2(text, 0)); }

// A length below 1 is raised to 1. The field cuts text it already holds to the new length, so set
// the length before the value.
void Input_Hex_Dlg::setLineLength(int n) { edit_->setMaxLength(std::max(n, 1)); }

void Input_Hex_Dlg::setValue(const QString& text) {
  start_ = text;
  edit_->setText(text);
}

// Writes nothing for a null buffer or size 0; otherwise the result is terminated. With size 4,
// "12AB" comes out as "12A".
void Input_Hex_Dlg::getString(char* out, size_t size) const {
  if (!out || size == 0) return;
  const QByteArray bytes = text_.toLatin1();
  const size_t n = std::min(size - 1, size_t(bytes.size()));
  std::memcpy(out, bytes.constData(), n);
  out[n] = '\0';
}

int Input_Hex_Dlg::getStrLength() const { return int(text_.size()); }

void Input_Hex_Dlg::Input_Hex_buttonGroup_clicked(int button) {
  doTouchBuzzer();
  // The field selects its text when it takes the focus; a key edits at the cursor all the same.
  edit_->deselect();
  if (button == kKeyBack)
    edit_->backspace();
  else if (button >= 0 && button <= kKeyDoubleZero)
    edit_->insert(KeyText(button));  // cut to the line length by the field
}

void Input_Hex_Dlg::Input_Hex_Close_buttonGroup_clicked(int button) {
  doTouchBuzzer();
  // Taken before the button is looked at, so after CANCEL text_ holds the unchecked field text and
  // only the result of exec() tells the two cases apart.
  text_ = edit_->text();
  if (button != kButtonOk) {
    reject();
    return;
  }
  // The pad inserts capitals, so small letters come from other input such as a keyboard; "1f"
  // becomes "1F".
  for (QChar& c : text_)
    if (c >= 'a' && c <= 'f') c = c.toUpper();
  // all_of() is true for an empty range, so an empty entry passes and is accepted.
  if (!std::all_of(text_.begin(), text_.end(), IsHexDigit)) {
    DispErr(GetECRpxgp(), kErrRangeOver);
    // Both the result and the field go back to the start value, and the return without accept()
    // lets the operator try again.
    text_ = start_;
    edit_->setText(start_);
    return;
  }
  accept();
}

/*
 * Gives the item editors their common window and key handling, and converts between fixed-width
 * record fields and text. Every reject of an ItemEditor goes through Leave, which closes it once;
 * the functions in itemscreen keep no state between calls.
 */
#include "program/items/item_screen.h"

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <cstring>

#include "entry/dialog_services.h"
#include "entry/text_conv.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/input_rings.h"

ItemEditor::ItemEditor(QWidget* parent) : EntryDialog(parent) {}

void ItemEditor::reject() { Leave(); }

// The flag is set before closing, so a second call does nothing. QDialog::reject is named
// explicitly because the class's own reject leads back here.
void ItemEditor::Leave() {
  if (closed_) return;
  closed_ = true;
  QDialog::reject();
}

namespace itemscreen {

namespace {

const QColor kBackground(116, 181, 255);
const QColor kTitleBar(170, 170, 255);

}  // namespace

QFont Mono(int points) { return QFont("vera_mono", points); }

QLabel* MakeScreen(QDialog* dialog, const char* name, const char* caption) {
  dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  dialog->setObjectName(name);
  dialog->setModal(true);
  dialog->setWindowTitle(caption);
  dialog->setGeometry(0, 0, 800, 480);
  dialog->setFont(Mono(14));
  Fill(dialog, kBackground);
  auto* title = new QLabel(dialog);
  title->setGeometry(0, 0, 800, 35);
  title->setFont(Mono(18));
  title->setAlignment(Qt::AlignCenter);
  Fill(title, kTitleBar);
  return title;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, int x, int y, int width, int height) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, width, height);
  return b;
}

KeyAct KeyAction(int key) {
  switch (key) {
    case kDoneKey:
    case Qt::Key_Escape: return KeyAct::kClose;
    case kPageUpKey:
    case Qt::Key_PageUp: return KeyAct::kPageUp;
    case kPageDownKey:
    case Qt::Key_PageDown: return KeyAct::kPageDown;
    default: return KeyAct::kNone;
  }
}

QString FieldText(const uint8_t* text, int width) {
  // A text that fills the whole field has no NUL, so the scan stops at the width.
  std::string s(reinterpret_cast<const char*>(text), strnlen(reinterpret_cast<const char*>(text), size_t(width)));
  return toUniString(s.c_str(), width);
}

std::string BcdDigits(const uint8_t* field, int digits) {
  const int bytes = (digits + 1) / 2;
  std::string out;
  // An odd digit count skips the first high nibble: 5 digits of 01 23 45 start at nibble 1 and
  // give "12345". A nibble above 9 comes out as a letter.
  for (int i = 2 * bytes - digits; i < 2 * bytes; ++i) {
    const int nibble = i % 2 == 0 ? field[i / 2] >> 4 : field[i / 2] & 0x0F;
    out += "0123456789ABCDEF"[nibble];
  }
  return out;
}

// An empty text is accepted and sets the field to zero.
bool PutBcdDigits(uint8_t* field, int digits, const char* text) {
  const int len = int(std::strlen(text));
  if (len > digits) return false;
  for (int i = 0; i < len; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const int bytes = (digits + 1) / 2;
  // Built aside and copied last, so that a refusal leaves the field untouched.
  uint8_t packed[16] = {};
  if (bytes > int(sizeof packed)) return false;
  // Nibble positions from the right end of the field.
  for (int k = 0; k < len; ++k) {
    // Even nibbles are the high halves. "123" in a 5-digit field fills nibbles 5, 4 and 3, giving
    // 00 01 23.
    const int nibble = 2 * bytes - 1 - k;
    packed[nibble / 2] |= uint8_t((text[len - 1 - k] - '0') << (nibble % 2 == 0 ? 4 : 0));
  }
  std::memcpy(field, packed, size_t(bytes));
  return true;
}

void ShowErrorTitled(const char* title, int code) {
  remote_global* ctx = GetECRpxgp();
  char text[kErrTextLen + 1] = {};
  ErrorText(ctx, code, text, sizeof text);
  BridgeDialog open;
  DisplayFor(ctx).DispErr(ctx, code, title, text);
}

}  // namespace itemscreen

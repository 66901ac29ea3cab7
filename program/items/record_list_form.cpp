/*
 * Supplies the item table editors with shared building blocks: widgets set up for touch use, page
 * steps that wrap, conversions between packed BCD, text and integers, and record writes that
 * report failure. A number entry runs through AskNumber, which passes the keyed text to ParseEntry
 * and returns an integer scaled by the implied decimals, ready for PutBcd. BcdText is the basis of
 * the other BCD readers. The functions keep no state between calls.
 */
#include "program/items/record_list_form.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <cstdio>
#include <cstring>

#include "entry/text_conv.h"
#include "optmodel/option_value.h"
#include "program/program_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/record_files.h"

QFrame* MakeItemForm(QDialog* dialog, const char* name) {
  dialog->setObjectName(name);
  dialog->setModal(true);
  dialog->setGeometry(0, 0, 800, 480);
  return MakeProgramForm(dialog, QString(name) + "_Frame");
}

QLabel* MakeItemTitle(QFrame* form, const char* name) { return MakeProgramTitle(form, name); }

QPushButton* MakeTouchButton(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  b->setGeometry(x, y, w, h);
  b->setFocusPolicy(Qt::NoFocus);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one.
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}

QLabel* MakeCaption(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(x, y, w, h);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

void ShowItemError(int code) { DispErr(GetECRpxgp(), code); }

// With last = 4, stepping back from 0 gives 4 and stepping on from 4 gives 0. A page beyond `last`
// also lands on one of these ends, and a negative `last` counts as 0.
int WrapPage(int page, int last, int step) {
  if (last < 0) last = 0;
  if (step < 0) return page <= 0 || page > last ? last : page - 1;
  return page < last ? page + 1 : 0;
}

int CountDigits(unsigned count) {
  int d = 0;
  for (; count != 0; count /= 10) ++d;
  return d;
}

// An odd digit count leaves an unused leading half-byte, which is cut off: bytes 01 23 45 with 5
// digits give "12345".
std::string BcdText(const uint8_t* field, int digits) {
  char text[40] = {};
  const int bytes = (digits + 1) / 2;
  Bcd2Str(text, field, 2 * bytes);
  return std::string(text + (2 * bytes - digits), size_t(digits));
}

std::string BcdValueText(const uint8_t* field, int digits) {
  const std::string t = BcdText(field, digits);
  const size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? "0" : t.substr(first);
}

// With 3 decimals "1.5" becomes 1500, but "15" stays 15. Leading zeros do not count towards
// `digits`, and empty text yields 0. `*value` is set only on success.
bool ParseEntry(const char* text, int decimals, int digits, uint64_t* value) {
  // Without a point the digits count in the last decimal, as keyed amounts do.
  std::string all = text ? text : "";
  if (const size_t point = all.find('.'); point != std::string::npos) {
    std::string frac = all.substr(point + 1);
    if (int(frac.size()) > decimals) return false;
    frac.append(size_t(decimals) - frac.size(), '0');
    all = all.substr(0, point) + frac;
  }
  uint64_t v = 0;
  int significant = 0;
  for (char c : all) {
    if (c < '0' || c > '9') return false;
    if (significant > 0 || c != '0') ++significant;
    if (significant > digits) return false;
    v = v * 10 + uint64_t(c - '0');
  }
  *value = v;
  return true;
}

bool AskNumber(const NumberAsk& ask, uint64_t* value) {
  char text[32] = {}, result[32] = {};
  std::snprintf(text, sizeof text, "%s", ask.initial.c_str());
  if (GetNumInput(ask.title, result, sizeof result, text, ask.min, ask.max, ask.digits, 0, uint8_t(ask.decimals),
                  ask.scan ? 1 : 0, 0) < 0)
    return false;
  // The limits apply to the scaled integer, not to the text as keyed.
  uint64_t v = 0;
  if (!ParseEntry(result, ask.decimals, ask.digits, &v) || (ask.min != 0 && v < ask.min) ||
      (ask.max != 0 && v > ask.max)) {
    ShowItemError(kItemErrRange);
    return false;
  }
  *value = v;
  return true;
}

bool AskText(const char* title, uint8_t* field, int length) {
  char now[64] = {}, result[64] = {};
  if (length <= 0 || length >= int(sizeof now)) return false;
  std::memcpy(now, field, size_t(length));
  if (GetStrInput(title, now, result, sizeof result, length, 0, 1, 0) < 0) return false;
  // Clearing first keeps the tail of a longer old text from surviving; on cancel the field is
  // untouched.
  std::memset(field, 0, size_t(length));
  std::memcpy(field, result, strnlen(result, size_t(length)));
  return true;
}

bool WriteRecords(int file, int first, int count, const void* data, size_t bytes) {
  const int rc = PutFileRec(file, uint16_t(first), uint16_t(count), data, bytes);
  if (rc < 0) ShowItemError(rc);
  return rc >= 0;
}

// Fills from the last byte, two digits at a time: 1234 in 3 bytes gives 00 12 34. Digits that do
// not fit are dropped.
void PutBcd(uint64_t value, uint8_t* field, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, value /= 100) field[i] = uint8_t((value / 10 % 10) << 4 | value % 10);
}

QString NumberCaption(const uint8_t* field, int digits, int decimals) {
  return QString::fromStdString(DisplayNumber(BcdText(field, digits), digits, decimals)).trimmed();
}

QString FieldCaption(const void* text, int width) {
  char buf[64] = {};
  std::memcpy(buf, text, size_t(width < int(sizeof buf) ? width : int(sizeof buf) - 1));
  return toUniString(buf, width);
}

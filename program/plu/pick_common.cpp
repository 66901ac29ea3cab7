/*
 * Builds the widgets, the error box and the code conversions that several PLU dialogs use, so that
 * they look and behave alike. FormBack gives a dialog the frame that carries its visible widgets,
 * and TitleBar puts its label on that frame. CodeDigits and CodeFromDigits turn a 9-byte
 * packed-BCD code into digits and back.
 */
#include "program/plu/pick_common.h"

#include <QFrame>
#include <QLabel>
#include <cstring>

#include "engine/sale/itemizer.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace pluprog {

QFont Mono(int points) { return QFont("vera_mono", points); }

QFrame* FormBack(QWidget* dialog, const QString& prefix) {
  auto* back = new QFrame(dialog);
  back->setObjectName(prefix + "_Frame_Main");
  back->setGeometry(0, 0, 800, 480);
  // The style selects the frame by its object name, so the blue does not spread to child widgets.
  back->setStyleSheet(QString("#%1_Frame_Main { background-color: rgb(116, 181, 255); }").arg(prefix));
  back->setFont(Mono(14));
  return back;
}

QLabel* TitleBar(QWidget* back, const QString& prefix, const QRect& title) {
  auto* label = new QLabel(back);
  label->setObjectName(prefix + "_Label");
  label->setGeometry(title);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setStyleSheet("background-color: rgb(170, 170, 255);");
  label->setFont(Mono(18));
  return label;
}

void ShowErrTitled(const char* title, int code) {
  if (code >= 0 || !ErrorShown(code)) return;
  remote_global* ctx = GetECRpxgp();
  // The text names the terminal or port of a network or printer failure.
  const std::string text = ErrorBoxText(ctx, code);
  ScreenDisplay().DispErr(ctx, code, title, text.c_str());
}

std::string CodeDigits(const uint8_t code[9]) {
  char digits[2 * kPluCodeLen + 1] = {};
  Bcd2Str(digits, code, 2 * kPluCodeLen);
  return digits;
}

int CodeFromDigits(const std::string& text, uint8_t code[9]) {
  if (text.empty() || text.size() > 2 * kPluCodeLen) return kErrBadValue;
  for (char c : text)
    if (c < '0' || c > '9') return kErrBadValue;
  // Converted into a scratch buffer and copied on success, so a failed BcdChg leaves the caller's
  // code unchanged.
  uint8_t out[kPluCodeLen] = {};
  if (int rc = BcdChg(AU, text.c_str(), uint16_t(text.size()), out, kPluCodeLen); rc < 0) return rc;
  std::memcpy(code, out, kPluCodeLen);
  return 0;
}

}  // namespace pluprog

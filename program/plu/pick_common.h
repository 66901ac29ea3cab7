// What the PLU picker, the PLU stock dialog and the PLU delete dialog share:
// the screen's fonts and captions, the error box under a title, the code as
// 18 digits; and the PLU reads of reports/listings/plu_reads.h.
#pragma once
#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

#include "reports/listings/plu_reads.h"

struct price_plu_main;
class QFrame;
class QLabel;
class QWidget;

namespace pluprog {

inline constexpr int kHwKeyBase = 1000;  // a terminal key reaches a dialog as 1000 + function code
inline constexpr int kFcDone = 37, kFcPageDown = 95, kFcPageUp = 96;
inline constexpr int kCancelled = -302;

QFont Mono(int points);
// The form's 800 x 480 background frame `<prefix>_Frame_Main` and its title
// bar `<prefix>_Label` at `title`.
QFrame* FormBack(QWidget* dialog, const QString& prefix);
QLabel* TitleBar(QWidget* back, const QString& prefix, const QRect& title);
// The error box of a negative `code` under `title`; nothing for a code of 0
// or more, -302 or another code the boxes do not show.
void ShowErrTitled(const char* title, int code);
// The 18 digits of a 9-byte code, leading zeros kept.
std::string CodeDigits(const uint8_t code[9]);
// The 9-byte code of a text of up to 18 digits: 0, or -4 when the text is
// empty, longer than 18 characters or holds a character that is no digit
// (the code is then left as it was).
int CodeFromDigits(const std::string& text, uint8_t code[9]);
}  // namespace pluprog

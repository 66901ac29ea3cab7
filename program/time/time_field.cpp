/*
 * Asks for a time in two numeric entries, checks hour and minute as a pair and changes the
 * caller's bytes only when both are accepted. Callers read a record, let AskTime change the two
 * BCD bytes inside it and hand the record to PutWhole. The form and digit helpers give the editors
 * a common look.
 */
#include "program/time/time_field.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <cstdio>
#include <cstdlib>

#include "platform/pwfail.h"
#include "program/items/item_screen.h"
#include "program/program_form.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/record_files.h"

namespace timefield {

namespace {

constexpr int kNotSet = 99;

void RangeOver(const TimeAsk& ask) {
  if (ask.error_title != nullptr) itemscreen::ShowErrorTitled(ask.error_title, kErrRangeOver);
  else DispErr(GetECRpxgp(), kErrRangeOver);
}

// One half of the time: -1 when cancelled or refused (and not asked again).
// `fits` judges the value keyed.
template <class Fits>
int AskPart(const TimeAsk& ask, const char* title, uint8_t now, int limit, Fits fits) {
  for (;;) {
    char text[8] = {}, result[8] = {};
    std::snprintf(text, sizeof text, "%02d", BcdByte(now));
    // A limit of 0 leaves the range to `fits`, because 99 must be possible to key when the time
    // may be unset.
    if (GetNumInput(title, result, sizeof result, text, 0, ask.disable ? 0 : uint32_t(limit), 2, 0, 0, 0, 0) != 0)
      return -1;
    char* end = nullptr;
    const long v = std::strtol(result, &end, 10);
    // An empty entry leaves end at result and a stray character leaves *end non-zero; both are
    // refused like a value out of range.
    if (end != result && *end == 0 && v >= 0 && fits(int(v))) return int(v);
    RangeOver(ask);
    if (!ask.again) return -1;
  }
}

}  // namespace

bool IsWholeTime(int hour, int minute, bool disable) {
  // Hour 99 goes only with minute 99: 99:30 is refused here, and 12:99 fails the range check
  // below.
  if (disable && hour == kNotSet) return minute == kNotSet;
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
}

bool AskTime(const TimeAsk& ask, bool from_hour, uint8_t hhmm[2]) {
  // When the minute alone is asked, the stored hour still takes part in the check, so a stored 99
  // accepts only minute 99.
  int hour = BcdByte(hhmm[0]);
  if (from_hour) {
    hour = AskPart(ask, ask.hour_title, hhmm[0], 23,
                   [&](int h) { return h <= 23 || (ask.disable && h == kNotSet); });
    if (hour < 0) return false;
  }
  const int minute =
      AskPart(ask, ask.minute_title, hhmm[1], 59, [&](int m) { return IsWholeTime(hour, m, ask.disable); });
  if (minute < 0) return false;
  // Both bytes change together after the last possible refusal, which keeps the old time intact on
  // a cancel.
  hhmm[0] = ToBcdByte(hour);
  hhmm[1] = ToBcdByte(minute);
  return true;
}

int PutWhole(int file, int record, const void* rec, size_t size) {
  // The guard lives until the function returns, so the write in the return statement happens
  // inside the bracket.
  PowerFailGuard whole;
  return PutFileRec(file, uint16_t(record), 1, rec, size);
}

QFrame* MakeTimeForm(QDialog* dialog, const char* caption, const char* frame, const char* title,
                     QLabel** title_label) {
  dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  dialog->setModal(true);
  dialog->setWindowTitle(caption);
  dialog->setGeometry(0, 0, 800, 480);
  QFrame* form = MakeProgramForm(dialog, frame);
  *title_label = MakeProgramTitle(form, title);
  return form;
}

QString Digits(uint8_t bcd) { return QString::fromStdString(itemscreen::BcdDigits(&bcd, 2)); }

}  // namespace timefield

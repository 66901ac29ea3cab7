// What the time editors share: a time of the day is asked hour first with
// the minute following at once (or the minute alone), and only a whole,
// confirmed time reaches its record, which is written in one bracket. So the
// time-activation pass and a process killed half-way never meet a new hour
// with the old minute, and a time is either a real one or 99:99 (not set).
#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

class QDialog;
class QFrame;
class QLabel;

namespace timefield {

struct TimeAsk {
  const char* hour_title;
  const char* minute_title;
  // 99:99 is a value (the time not set); otherwise the entry itself holds
  // the hour to 23 and the minute to 59.
  bool disable;
  // A refused value is asked again; otherwise the entry stops there.
  bool again;
  // Title of the "RANGE OVER" box; nullptr for the plain error box.
  const char* error_title;
};

// Whether hour:minute is a time of the day, or 99:99 when `disable`.
bool IsWholeTime(int hour, int minute, bool disable);

// Asks for the time `hhmm` (hour, minute; packed BCD): the hour and then the
// minute (from_hour), or the minute alone. True with the new time in hhmm;
// false, hhmm as it was, when an entry was cancelled or a value refused.
bool AskTime(const TimeAsk& ask, bool from_hour, uint8_t hhmm[2]);

// Writes record `record` of `file` whole inside a power-fail bracket.
int PutWhole(int file, int record, const void* rec, size_t size);

// Makes `dialog` a modal, frameless 800 x 480 form with the window caption
// `caption`: its blue main frame `frame` over the whole dialog (returned)
// and the title bar `title` across the frame's top into *title_label.
QFrame* MakeTimeForm(QDialog* dialog, const char* caption, const char* frame, const char* title,
                     QLabel** title_label);

// A packed-BCD byte as its two digits ("08").
QString Digits(uint8_t bcd);

}  // namespace timefield

/*
 * Turns time clock and employee data into display text, asks for tips and decides whether a save
 * may go ahead. The functions hold no state: they work on the caller's record bytes, on records
 * they read and on the shared context.
 */
#include "program/employees/time_edit_common.h"

#include <cstdio>
#include <cstring>

#include "engine/core/authority.h"
#include "engine/timeclock/time_clock_print.h"
#include "program/items/record_list_form.h"
#include "optmodel/option_value.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {
constexpr int kTipsDigits = 10;
constexpr int kPermByte = 15;
constexpr uint8_t kPermTimeClockEdit = 0x04;  // "19. ALLOW TIME CLOCK EDIT"
}  // namespace

QString EmployeeLine(int employee, int digits, const uint8_t* cashier) {
  return QString::fromStdString(ClkEditEmployeeLine(employee, digits, cashier));
}

QString JobName(int code) { return QString::fromStdString(JobCodeName(code)); }

// Five bytes hold ten BCD digits.
QString TipsCaption(const uint8_t* tips) { return NumberCaption(tips, kTipsDigits, PgmSystemDecimals()); }

void EditTips(uint8_t* tips) {
  const int dec = PgmSystemDecimals();
  uint64_t v = 0;
  // The bytes are written after a confirmed entry alone.
  if (AskNumber({.title = "TIPS :",
                 .initial = DisplayInputNum(BcdText(tips, kTipsDigits), kTipsDigits, dec),
                 .digits = kTipsDigits,
                 .decimals = dec},
                &v))
    PutBcd(v, tips, 5);
}

std::string ClkEditDateText(const date_time& now) {
  const long how = long(Opt(print::kDatePrint));
  // Weekday names are the first display texts, Sunday first.
  uint8_t rec[64] = {};
  // Room for three letters and the terminator; it stays empty when the name cannot be read.
  char day[4] = {};
  if (GetFileRec(F_DISP_MSG, uint16_t(now.weekday % 7), 1, rec, sizeof rec) >= 1)
    std::snprintf(day, sizeof day, "%.3s", reinterpret_cast<const char*>(rec));
  char text[32] = {};
  // A setting outside 0..2 leaves the text empty, which callers can test for.
  switch (how) {
    case 0: std::snprintf(text, sizeof text, "%s  %02d-%02d-%04d", day, now.month, now.day, now.year); break;
    case 1: std::snprintf(text, sizeof text, "%s  %02d-%02d-%04d", day, now.day, now.month, now.year); break;
    case 2: std::snprintf(text, sizeof text, "%s  %04d-%02d-%02d", day, now.year, now.month, now.day); break;
    default: break;
  }
  return text;
}

bool MayEditTimeClock() {
  remote_global* ctx = GetECRpxgp();
  // Must come before the bit test, which reads the authority bytes in the context.
  GetNowAuth(ctx);
  if (ctx->aubAuth[kPermByte] & kPermTimeClockEdit) return true;
  DispErr(ctx, kErrInvalidAuthority);
  return false;
}

// Helpers shared by the PLU, group, mix-and-match, time-period and journal
// bodies.
#include "reports/report_body_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/text_fmt.h"

int RptTotalsFile(int report) {
  const rep_half* h = CurHalf(report);
  if (!h) return 0;
  if (ModeNetwork(h->ubMode) != 0 || RptCollector().PrePollRunning()) return Rnum2ColNum(report);
  return Rnum2Fnum(report);
}

int RptCountBytes() {
  int bytes = 0;
  CalBcdDigit(0, &bytes);
  return bytes;
}

int RptAmountBytes() {
  int bytes = 0;
  CalBcdDigit(1, &bytes);
  return bytes;
}

int BcdAddTo(const uint8_t* value, int bytes, uint8_t* acc, int acc_bytes) {
  return BcdCal(AFFF, value, uint16_t(bytes), acc, uint16_t(acc_bytes), acc, uint16_t(acc_bytes));
}

int BcdText(const uint8_t* value, int bytes, int decimals, char* text) {
  char digits[48] = {};
  if (int rc = BcdChg(FA, value, uint16_t(bytes), digits, sizeof digits - 1); rc < 0) return rc;
  if (decimals < 0) {
    std::snprintf(text, 40, "%.39s", digits);
    return 0;
  }
  PutDecimal(digits, text, 40, decimals);
  return 0;
}

int BcdToI64(const uint8_t* value, int bytes, int64_t* out) {
  char digits[48] = {};
  if (int rc = BcdChg(FA, value, uint16_t(bytes), digits, sizeof digits - 1); rc < 0) return rc;
  *out = std::strtoll(digits, nullptr, 10);
  return 0;
}

int I64ToBcd(int64_t v, uint8_t* value, int bytes) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(v));
  std::memset(value, 0, size_t(bytes));
  return BcdChg(AF, digits, uint16_t(std::strlen(digits)), value, uint16_t(bytes));
}

bool AllZero(const uint8_t* value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    if (value[i] != 0) return false;
  return true;
}

void PutAtCol(int col, const char* text) {
  for (int i = 0; text[i] && col - 1 + i < kRptWidth; ++i)
    if (col - 1 + i >= 0) aubPrtMsg[col - 1 + i] = text[i];
}

int EmitLine(int report) {
  char copy[kRptLineSize];
  std::memcpy(copy, aubPrtMsg, sizeof copy);
  return PrintMsg(report, 0, copy, 0);
}

int EmitText(int report, const char* text) {
  InitPrnBuffer();
  if (text[0] == 0) return EmitLine(report);  // 40 blanks: the print path drops an empty line
  return PrintMsg(report, 0, text, 0);
}

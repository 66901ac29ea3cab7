// Helpers the report bodies share.
#include "reports/report_body_util.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/sale/item_names.h"
#include "reports/report_collect.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/bcd_sum.h"
#include "store/employee_rec.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

bool NetworkScope(int report) {
  const rep_half* half = CurHalf(report);
  return half != nullptr && ModeNetwork(half->ubMode) != 0;
}

bool NetworkRun(int report) { return NetworkScope(report) || RptCollector().PrePollRunning(); }

int RptTotalsFile(int report) { return NetworkRun(report) ? Rnum2ColNum(report) : Rnum2Fnum(report); }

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
  // Two numbers, the common case, are summed reading each field once.
  if (bytes > 0 && BcdSignedSum(value, uint16_t(bytes), acc, uint16_t(acc_bytes), acc, uint16_t(acc_bytes))) return 0;
  if (BcdDamaged(value, bytes)) return 0;  // printed as damaged, left out of the sum
  return BcdCal(AFFF, value, uint16_t(bytes), acc, uint16_t(acc_bytes), acc, uint16_t(acc_bytes));
}

int NumberText(int64_t v, int decimals, char* text) {
  // Written out as the conversion and PutDecimal write it: a sign, the
  // digits and the point put in.
  char back[24];
  int count = 0;
  uint64_t m = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
  for (; m >= 100; m /= 100) {  // the digits from the last, two at a time
    const auto pair = unsigned(m % 100);
    back[count++] = char('0' + pair % 10);
    back[count++] = char('0' + pair / 10);
  }
  for (; m != 0; m /= 10) back[count++] = char('0' + m % 10);
  char* p = text;
  if (v < 0) *p++ = '-';
  if (decimals < 0) {
    while (count > 0) *p++ = back[--count];
    *p = 0;
    return int(p - text);
  }
  const int code = decimals == kDecSystem ? SystemDecimals() : decimals;
  const int dec = code == 0 ? 0 : (code >= 1 && code <= 3) ? code : 2;
  if (dec > 0 && count < dec + 1) {
    *p++ = '0';
    *p++ = '.';
    for (int z = count; z < dec; ++z) *p++ = '0';
    while (count > 0) *p++ = back[--count];
  } else {
    while (count > dec) *p++ = back[--count];
    if (dec > 0) *p++ = '.';
    while (count > 0) *p++ = back[--count];
  }
  // A quantity drops its ".00".
  if (code == kDecDropZeros && p - text >= 2 && p[-1] == '0' && p[-2] == '0') p -= 3;
  *p = 0;
  return int(p - text);
}

int BcdText(const uint8_t* value, int bytes, int decimals, char* text) {
  // A field that reads as a number other than zero is written as that
  // number. A zero goes the general way, which keeps the sign a zero field
  // may carry.
  if (int64_t v = 0; bytes > 0 && BcdSignedValue(value, uint16_t(bytes), &v) && v != 0) {
    NumberText(v, decimals, text);
    return 0;
  }
  char digits[48] = {};
  if (int rc = BcdChg(FA, value, uint16_t(bytes), digits, sizeof digits - 1); rc == kBcdNoNumber) {
    std::snprintf(text, 40, "%s", kDamagedText);
    return 0;
  } else if (rc < 0) {
    return rc;
  }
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
  // The characters that fall on the line's columns.
  const int at = col - 1;
  if (at >= kRptWidth) return;
  int n = 0;  // a few characters: counted in place
  while (n < kRptWidth - at && text[n]) ++n;
  const int skip = at < 0 ? -at : 0;
  if (n > skip) std::memcpy(aubPrtMsg + at + skip, text + skip, size_t(n - skip));
}

int EmitText(int report, const char* text) {
  InitPrnBuffer();
  if (text[0] == 0) return EmitLine(report);  // 40 blanks: the print path drops an empty line
  return PrintMsg(report, 0, text, 0);
}

CounterWidths TotalsWidths() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr) return {};
  return {a->uwCntDigits / 2 + 1, a->uwAmtDigits / 2 + 1};
}

void PutAt(char* line, int col, const char* text) {
  for (int i = 0; text[i] && col - 1 + i < kRptWidth; ++i)
    if (col - 1 + i >= 0) line[col - 1 + i] = text[i];
}

// PrintMsg takes its own copy of the line before it clears the shared one.
int EmitLine(int report) { return PrintMsg(report, 0, aubPrtMsg, 0); }

int PrintText(int report, const char* text) { return PrintMsg(report, 0, text, 0); }

int PrintLeftRight(int report, const char* left, const std::string& right) {
  char line[kRptLineSize] = {};
  MkRLMsg(left, right.c_str(), line, kRptWidth);
  return PrintText(report, line);
}

int PrintBlank(int report) {
  static const std::string kBlank(kRptWidth, ' ');
  return PrintText(report, kBlank.c_str());
}

std::string EmployeeName(int employee) {
  cashier_rec rec{};
  if (employee < 1 || employee > 0xFFFF || GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &rec) < 0) return {};
  return std::string(rec.acName, strnlen(rec.acName, sizeof rec.acName));
}

int EmployeeCount() { return paxFileTab ? paxFileTab[F_CASHIER].used : 0; }

std::string AmountText(int64_t amount) {
  char digits[32], out[40] = {};
  std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(amount));
  PutDecimal(digits, out, sizeof out, kDecSystem);
  return out;
}

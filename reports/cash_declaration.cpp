/*
 * Values a drawer count by denomination, keeps the declared float in the system data and prints
 * the count against the expected cash. CashDeclAdd builds up counts, amounts and the total in a
 * cash_decl, whose float, expected amount and read error are filled in outside these functions.
 * PrintCashDeclaration takes that finished structure and works out over or short from
 * CashDeclTill. Amounts stay integers in the system's decimal units until CashAmountText turns
 * them into text.
 */
#include "reports/cash_declaration.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/print.h"
#include "engine/sale/item_names.h"
#include "engine/tender/receipt.h"
#include "platform/pwfail.h"
#include "reports/report_line.h"
#include "reports/report_table.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"

namespace {

// Shares its index with kPrintLabels and with the arrays of cash_decl, so the order of all of them
// must change together.
constexpr int64_t kFaceCents[kCashDenoms] = {20000, 10000, 5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
constexpr const char* kPrintLabels[kCashDenoms] = {"200 Note", "100 Note", "50  Note", "20  Note", "10  Note",
                                                   "5   Coin", "2   Coin", "1   Coin", "50c Coin", "20c Coin",
                                                   "10c Coin", "5c  Coin", "2c  Coin", "1c  Coin"};
constexpr int kCashInDrawer = 102;
constexpr int kFloatBytes = 5;
constexpr int kWidth = 40;

int Decimals() { return Opt(smode::kDecimalPosition); }

// Keeps the first error in *rc and goes on, so a failed line does not stop the ones after it.
void PrintLine(remote_global* ctx, uint8_t dest, uint16_t* counter, const char* text, int* rc) {
  const int r = PrnFilter(ctx, dest, text, counter, kLineNormal, 0, 0);
  if (r < 0 && *rc == 0) *rc = r;
}

void PrintRL(remote_global* ctx, uint8_t dest, uint16_t* counter, const char* left, const std::string& right,
             int* rc) {
  char line[kWidth + 1] = {};
  MkRLMsg(left, right.c_str(), line, kWidth);
  PrintLine(ctx, dest, counter, line, rc);
}

}  // namespace

int64_t CashDenomValue(int i) {
  if (i < 0 || i >= kCashDenoms) return 0;
  // With two decimals a 200 note is 20000 * 100 / 100 = 20000 units. With none it is 200, and the
  // 50c coin comes to 50 / 100 = 0 by integer division.
  return kFaceCents[i] * Pow10(Decimals()) / 100;
}

void CashDeclAdd(cash_decl* d, int i, int64_t n) {
  if (i < 0 || i >= kCashDenoms) return;
  // A negative n takes pieces back. The amount is worked out anew from the count while the total
  // moves by the difference, so the total stays the sum of the amounts as long as the decimal
  // position does not change during a count.
  d->count[i] += n;
  d->amount[i] = CashDenomValue(i) * d->count[i];
  d->total += CashDenomValue(i) * n;
}

int64_t CashDeclTill(const cash_decl& d) { return d.total - d.floatAmount; }

std::string CashAmountText(int64_t v) {
  const int dec = Decimals();
  // Negated as unsigned, because the most negative 64-bit value has no positive counterpart in
  // int64_t.
  const uint64_t mag = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  const uint64_t scale = uint64_t(Pow10(dec));
  char text[40];
  // With two decimals -1205 splits into 12 and 5, and the zero padding to the number of decimals
  // makes it "-12.05". The sign is written apart, so -5 still shows it as "-0.05".
  if (dec == 0) std::snprintf(text, sizeof text, "%s%llu", v < 0 ? "-" : "", (unsigned long long)mag);
  else
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", v < 0 ? "-" : "", (unsigned long long)(mag / scale), dec,
                  (unsigned long long)(mag % scale));
  return text;
}

int ReadExpectedCash(int64_t* amount) {
  *amount = 0;
  uint8_t rec[64] = {};
  if (int rc = GetFileRec(F_FIN1, kCashInDrawer, 1, rec, sizeof rec); rc < 0) return rc;
  int bytes = 0;
  const int offset = CalBcdDigit(1, &bytes);
  // The place and length of the amount are computed, not fixed, so they are checked against the
  // buffer before any digit is read.
  if (bytes <= 0 || offset + bytes > int(sizeof rec)) return kErrWrongFile;
  char digits[40] = {};
  if (int rc = BcdChg(FA, rec + offset, uint16_t(bytes), digits, sizeof digits - 1); rc < 0) return rc;
  *amount = std::strtoll(digits, nullptr, 10);
  return 0;
}

int64_t ReadDeclaredFloat() {
  char digits[2 * kFloatBytes + 1] = {};
  Bcd2Str(digits, pxData + sysvar::kDeclaredFloat, 2 * kFloatBytes);
  for (char c : std::string(digits))
    if (c < '0' || c > '9') return 0;  // never written: no float
  return std::strtoll(digits, nullptr, 10);
}

void StoreDeclaredFloat(int64_t amount) {
  uint8_t bcd[kFloatBytes] = {};
  uint64_t v = amount < 0 ? 0 : uint64_t(amount);
  // Packs two digits a byte from the right: 12345 gives 45, then 23, then 01, stored as 00 00 01
  // 23 45. Five bytes hold ten digits, and a negative float is stored as 0.
  for (int i = kFloatBytes - 1; i >= 0; --i, v /= 100) bcd[i] = uint8_t((v / 10 % 10) << 4 | v % 10);
  PowerFailGuard guard;
  guard.write(pxData + sysvar::kDeclaredFloat, bcd, kFloatBytes);
}

int PrintCashDeclaration(remote_global* ctx, const cash_decl& d) {
  const int reg = GetRegNum();
  if (reg <= 0) return 0;
  uint8_t route[5] = {};
  // Register numbers start at 1 and routing records at 0. Without a readable route nothing prints,
  // and that is not reported as an error.
  if (GetFileRec(F_RCPT_ROUTE, uint16_t(reg - 1), 1, route, sizeof route) < 0) return 0;
  const std::string dashes(kWidth, '-');
  const int feed = int(OptBcdValue(print::kReceiptFeedLines));
  int rc = 0;
  bool printed = false;
  for (const uint8_t dest : route) {
    // A zero entry in the route names no printer.
    if (dest == 0) continue;
    uint16_t counter = 0;
    MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, 0);
    PrnPreamble(ctx, dest, &counter, 0);
    PrintLine(ctx, dest, &counter, "CASH DECLARATION", &rc);
    PrintLine(ctx, dest, &counter, dashes.c_str(), &rc);
    PrintRL(ctx, dest, &counter, "FLOAT", CashAmountText(d.floatAmount), &rc);
    for (int i = 0; i < kCashDenoms; ++i) PrintRL(ctx, dest, &counter, kPrintLabels[i], CashAmountText(d.amount[i]), &rc);
    PrintLine(ctx, dest, &counter, dashes.c_str(), &rc);
    PrintRL(ctx, dest, &counter, "TILL CASH", CashAmountText(CashDeclTill(d)), &rc);
    // When the expected cash could not be read, the error text takes the place of the comparison,
    // as a difference against 0 would pass for a real one.
    if (d.expectedError != 0) {
      char text[48] = {};
      ErrorText(ctx, d.expectedError, text, sizeof text);
      PrintRL(ctx, dest, &counter, "CASH IN DRAWER:", text[0] ? text : "ERROR", &rc);
    } else {
      // A till of 15000 against 15250 expected gives -250, printed as short with its minus sign.
      const int64_t diff = CashDeclTill(d) - d.expected;
      if (diff > 0) PrintRL(ctx, dest, &counter, "CASH OVER  : ", CashAmountText(diff), &rc);
      else if (diff < 0) PrintRL(ctx, dest, &counter, "CASH SHORT : ", CashAmountText(diff), &rc);
      else PrintLine(ctx, dest, &counter, "EXACT MATCH IN CASH AMOUNT", &rc);
    }
    PrnPostamble(ctx, dest, &counter, 0);
    if (feed > 0) PrnLfeed(ctx, feed, dest, &counter);
    const int end = MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, 0);
    if (end < 0 && rc == 0) rc = end;
    // rc is shared by all printers, so a printout counts only if nothing has failed up to its end.
    // A later failure does not take back an earlier good one: the job is then flagged and the
    // error still returned.
    if (rc == 0) printed = true;
  }
  if (printed) xOptXz.ubJobFlagA |= kJobACashDeclared;
  return rc;
}

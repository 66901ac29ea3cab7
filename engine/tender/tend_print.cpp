/*
 * Formats the closing lines of a sale (item count, taxes, tenders, total, change) and sends them
 * to a printer destination. TendPrn packs the context, destination, line counter, print kind and
 * optional slip into a Sink, then runs SaleBlock and after it PrnEtcFuncTo; a recalled paid order
 * prints its stored lines instead. The figures come mainly from the last tender print block,
 * together with flags and totals in the context, so both must be filled before printing. Printing
 * helpers return a negative error from the printer or slip check, and their callers stop there and
 * pass it up. The small exported print functions reuse the same helpers with a Sink that has no
 * slip.
 */
#include "engine/checkfile/check_number.h"
#include "engine/tender/currency.h"
#include "engine/tender/tend_print.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devices/print.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt_items.h"
#include "engine/core/item_count.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tender.h"
#include "platform/clock.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

// snprintf that cuts quietly: every line here is cut to its field on purpose.
__attribute__((format(printf, 3, 4))) void Fmt(char* dst, size_t size, const char* fmt, ...) {
  // The length vsnprintf reports is dropped, so callers never learn that a text was cut; the
  // result is still terminated within size.
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(dst, size, fmt, ap);
  va_end(ap);
}

// kFcDestination0 is a base, not a key that is printed itself: destination 2 prints the name of
// key 102.
constexpr int kFcTipDeclare = 19, kFcSlip = 20, kFcChequeCash = 22, kFcCashOut = 32, kFcDestination0 = 100,
              kFcSeatNo = 209, kFcSubtotal = 218, kFcTaxExempt = 224, kFcMiscTend16 = 134;
constexpr int kHomeCurrency = 0;
constexpr int kLabelCol = 6;
constexpr int kKeyNameLen = 16;

// Display texts.
constexpr int kDtTotal = 9, kDtFsTotal = 11, kDtFsChange = 12, kDtCash = 16, kDtSeat = 22, kDtJobCode = 136,
              kDtEmployee = 133, kDtChange = 135, kDtHomeAmt = 146, kDtFsCredit = 147, kDtFsExempt = 148,
              kDtItems = 150, kDtTipDeclared = 151, kDtTaxable1 = 152, kDtTax1 = 158, kDtVat1 = 164,
              kDtExempt1 = 170, kDtTaxTotal = 176, kDtNoSeat = 177, kDtCheckNo = 181, kDtChangeRate = 188,
              kDtForeignAmt = 189, kDtConv = 193, kDtPrepaid = 200, kDtBalanceDue = 131;
// These numbers belong to other tables than the display texts: the two deposit texts are read from
// kTblDesc and the rounding text from kTblFinMsg, so they must not be passed to DispText.
constexpr int kDescDeposit = 18, kDescDepositAmt = 23, kFinRoundTtl = 168;

// Where the lines of one print go; `slip` is checked for paper before each line.
struct Sink {
  remote_global* ctx;
  uint8_t dest;
  uint16_t* counter;
  // 0 is the receipt; 1 and 5 count as journal prints in IsJournal. The kind decides blank lines,
  // store-key lines and which training option applies.
  int kind;
  // Null when no paper check is wanted.
  slip_desc* slip;
};

int Emit(const Sink& s, const char* text) {
  // A negative answer returns before PrnFilter, so the line is not printed and the rest of the
  // print is given up by the callers.
  if (s.slip)
    if (int rc = ChkSlipPaper(s.ctx, 0, s.dest, s.slip); rc < 0) return rc;
  return PrnFilter(s.ctx, s.dest, text, s.counter, kLineNormal, -1, s.kind);
}

bool IsJournal(int kind) { return kind == 1 || kind == 5; }

// A text that cannot be read becomes an empty string, so the line still prints with its amount but
// without a label.
void DispText(int n, char* out) {
  if (GetDescriptors(kTblDispMsg, n, out) < 0) out[0] = '\0';
}

void KeyName(int code, char* out) { GetFuncDesc(out, code, 2, 0, 0); }

// Relies on the MISC TEND codes being consecutive, with both ends included.
bool IsMiscTend(int key) { return key >= kFcMiscTend1 && key <= kFcMiscTend16; }
bool IsTenderKey(int key) {
  return key == kFcCash || key == kFcCheque || key == kFcFoodStamp || IsMiscTend(key);
}
bool IsStoreKey(int key) { return key >= kFcStoreChk1 && key <= kFcStoreChk4; }

// `left` at column 6, `right` right-justified in 40 columns.
void LabelLine(const char* left, const char* right, char* line) {
  // Twice the print width leaves room to join the indent and a doubled label before the line is
  // cut to its 40 columns.
  char label[kPrnWidth * 2 + 1];
  Fmt(label, sizeof label, "%*s%s", kLabelCol, "", left);
  MkRLMsg(label, right, line, kPrnWidth);
  line[kPrnWidth] = '\0';
}

// Label and amount line, both doubled when `dbl`.
int AmountLine(const Sink& s, const char* label, const char* amount, bool dbl) {
  char line[kPrnLineSize];
  if (dbl) {
    // Both texts are doubled before LabelLine joins them, so the right-justification works on what
    // is really printed.
    char l2[kPrnWidth * 2 + 1], a2[kPrnWidth * 2 + 1];
    MakeDblMsg(l2, label);
    MakeDblMsg(a2, amount);
    LabelLine(l2, a2, line);
  } else {
    LabelLine(label, amount, line);
  }
  return Emit(s, line);
}

int Centred(const Sink& s, const char* text) {
  char line[kPrnLineSize];
  StringJustify(text, kPrnWidth, line, sizeof line, kJustCentre);
  return Emit(s, line);
}

// The amount with a currency symbol in the system decimals.
void AmountText(int32_t amount, int currency, char* out, int size) {
  MakeAmtSym(amount, out, size, currency, kDecSystem);
}

// "#" and the rate of CURR.CONV c with its decimal position.
void RateText(int c, char* out, int size) {
  // c counts from 1, so currency 1 reads the first CURR.CONV key.
  const func_key k = ReadFuncKey(kFcCurrConv1 + c - 1);
  char digits[12];
  long rate = 0;
  // Each byte holds two decimal digits, high nibble first: the bytes 12 and 34 in hex give 12,
  // then 12 * 100 + 34 = 1234.
  for (uint8_t b : k.aubAmount) rate = rate * 100 + (b >> 4) * 10 + (b & 0x0F);
  Fmt(digits, sizeof digits, "%ld", rate);
  char number[24] = {};
  // The decimal position from the key is limited to 6. If the point cannot be placed, the plain
  // digits are printed rather than dropping the rate.
  if (AdjDecimal(digits, number, sizeof number, std::min<int>(FkRaw(k, fk::conv::kRateDecimals), 6)) < 0)
    Fmt(number, sizeof number, "%s", digits);
  Fmt(out, size_t(size), "#%s", number);
}

// The line kind selects a label, a currency and whether the line is doubled; one shared exit then
// formats and prints. Kinds come in runs, so the offset within a run gives the tax or currency
// number. An unknown kind prints nothing and returns 0, which a caller cannot tell from a printed
// line.
int PrnAmtTo(const Sink& s, int32_t amount, int kind) {
  char label[kDescriptorSize + 8] = {};
  char value[48] = {};
  int currency = kHomeCurrency;
  bool dbl = false;
  // The six exempt lines share one text, and the tax number is appended as a digit: the third kind
  // of the run adds '3'. The 8 spare bytes of label leave room for it.
  if (kind >= kAmtFsExempt1 && kind <= kAmtFsExempt1 + 5) {
    DispText(kDtFsExempt, label);
    const size_t n = std::strlen(label);
    label[n] = char('1' + kind - kAmtFsExempt1);
    label[n + 1] = '\0';
  } else if (kind == kAmtFsTotal) {
    DispText(kDtFsTotal, label);
  } else if (kind == kAmtFsCredit) {
    DispText(kDtFsCredit, label);
  } else if (kind == kAmtTotal) {
    // A zero total is dropped here; the other kinds print their line even for zero.
    if (amount == 0) return 0;
    DispText(kDtTotal, label);
    dbl = Opt(print::kDoubleTotal);
  } else if (kind >= kAmtConv1 && kind <= kAmtConv1 + 4) {
    // Currencies run from 1 to 5 here, because 0 is the home currency.
    currency = kind - kAmtConv1 + 1;
    KeyName(kFcCurrConv1 + currency - 1, label);
  } else if (kind == kAmtHome) {
    DispText(kDtHomeAmt, label);
  } else if (kind == kAmtChange) {
    DispText(kDtChange, label);
    dbl = Opt(print::kDoubleChange);
  } else if (kind == kAmtFsChange) {
    DispText(kDtFsChange, label);
  } else if (kind >= kAmtTaxable1 && kind <= kAmtTaxable1 + 5) {
    DispText(kDtTaxable1 + kind - kAmtTaxable1, label);
  } else if (kind >= kAmtTax1 && kind <= kAmtTax1 + 5) {
    DispText(kDtTax1 + kind - kAmtTax1, label);
  } else if (kind >= kAmtVat1 && kind <= kAmtVat1 + 5) {
    DispText(kDtVat1 + kind - kAmtVat1, label);
  } else if (kind >= kAmtExempt1 && kind <= kAmtExempt1 + 5) {
    DispText(kDtExempt1 + kind - kAmtExempt1, label);
  } else if (kind == kAmtTaxTotal) {
    DispText(kDtTaxTotal, label);
  } else if (kind >= kAmtRate1 && kind <= kAmtRate1 + 4) {
    DispText(kDtChangeRate, label);
    // Filling value here keeps the shared exit from formatting the amount, which is therefore
    // ignored for rate lines; ConversionLines passes 0.
    RateText(kind - kAmtRate1 + 1, value, sizeof value);
  } else if (kind >= kAmtForeign1 && kind <= kAmtForeign1 + 4) {
    DispText(kDtForeignAmt, label);
    currency = kind - kAmtForeign1 + 1;
  } else if (kind >= kAmtForeignChange1 && kind <= kAmtForeignChange1 + 4) {
    DispText(kDtChange, label);
    currency = kind - kAmtForeignChange1 + 1;
  } else if (kind >= kAmtConvCash1 && kind <= kAmtConvMisc1 + 4) {
    // The kinds run in groups of five currencies, one group per medium. Offset 7 gives medium 7 /
    // 5 = 1 and currency 7 % 5 + 1 = 3, and the medium then picks the text that many places after
    // the cash text.
    const int media = (kind - kAmtConvCash1) / 5;
    currency = (kind - kAmtConvCash1) % 5 + 1;
    char conv[kDescriptorSize], name[kDescriptorSize];
    DispText(kDtConv, conv);
    DispText(kDtCash + media, name);
    Fmt(label, sizeof label, "%s%d %s", conv, currency, name);
  } else if (kind == kAmtPrepaid) {
    DispText(kDtPrepaid, label);
  } else if (kind == kAmtRound) {
    if (GetDescriptors(kTblFinMsg, kFinRoundTtl, label) < 0) label[0] = '\0';
    dbl = true;
  } else if (kind == kAmtDeposit) {
    if (GetDescriptors(kTblDesc, kDescDepositAmt, label) < 0) label[0] = '\0';
  } else if (kind == kAmtText131) {
    DispText(kDtBalanceDue, label);
  } else {
    return 0;
  }
  // Only a rate line arrives with its value already made; everything else is formatted in the
  // chosen currency.
  if (value[0] == '\0') AmountText(amount, currency, value, sizeof value);
  return AmountLine(s, label, value, dbl);
}

int SeatMark(const Sink& s, int32_t seat, int key) {
  char text[kPrnLineSize * 2];
  char name[kDescriptorSize];
  // The seat number is used as it is here, with 0 for no seat, unlike the stored seats that
  // EntrySeatLine takes.
  if (seat == 0) {
    DispText(kDtNoSeat, name);
    Fmt(text, sizeof text, "** %s **", name);
  } else {
    KeyName(key, name);
    Fmt(text, sizeof text, "** %s %02d **", name, int(seat));
  }
  return Centred(s, text);
}

// Prints one of three shapes: a seat mark, where amount carries the seat number; a centred name
// between stars for keys without an amount, where amount is ignored; or a name and amount line for
// tender, change, subtotal, exempt and cash-out keys.
int PrnFuncKeyTo(const Sink& s, int32_t amount, int key) {
  char name[kDescriptorSize] = {};
  if (key == kFcSeatNo) return SeatMark(s, amount, key);
  const bool amount_key = IsTenderKey(key) || key == kTendChangeEntry || key == kFcSubtotal ||
                          key == kFcTaxExempt || key == kFcCashOut;
  if (!amount_key) {
    KeyName(key, name);
    char text[kPrnLineSize * 2];
    Fmt(text, sizeof text, "*** %s ***", name);
    return Centred(s, text);
  }
  if (key == kTendChangeEntry) DispText(kDtChange, name);
  else KeyName(key, name);
  // Cutting the name to 16 characters leaves room for the amount on the same line, also when both
  // are doubled.
  name[kKeyNameLen] = '\0';
  char value[48];
  AmountText(amount, kHomeCurrency, value, sizeof value);
  // Subtotal and tax-exempt lines are not tenders, so the double-tender option does not touch
  // them.
  const bool dbl = key != kFcSubtotal && key != kFcTaxExempt && Opt(print::kDoubleTender);
  return AmountLine(s, name, value, dbl);
}

// Seat line of a tender entry or of the block: stored value 1 is "no seat".
int EntrySeatLine(const Sink& s, int stored) {
  // Stored seats are one higher than the printed number: 3 prints as seat 02. A stored 0 means
  // there is no seat to print, and both callers filter it out before calling.
  char name[kDescriptorSize], text[kPrnLineSize * 2];
  if (stored == 1) {
    DispText(kDtNoSeat, name);
    Fmt(text, sizeof text, "** %s **", name);
  } else {
    DispText(kDtSeat, name);
    Fmt(text, sizeof text, "** %s%02d **", name, stored - 1);
  }
  return Centred(s, text);
}

int PrnTaxAmtTo(const Sink& s, const tax_blk* block, int record, int amount_set) {
  // A record or amount set out of range prints nothing and counts as success.
  if (record < 0 || record >= TAX_REC_COUNT || amount_set < 0 || amount_set > 1) return 0;
  const tax_able& taxable = block->axAble[record];
  const int32_t* taxes = block->aslTax[amount_set];
  if (Opt(tax::kPrintTaxableAmounts))
    for (int i = 1; i <= kTaxCount; ++i)
      if (taxable.aslTaxable[i - 1] != 0)
        if (int rc = PrnAmtTo(s, taxable.aslTaxable[i - 1], 16 + i); rc < 0) return rc;
  if (!Opt(tax::kPrintTaxAtTender)) return 0;
  // The combined form replaces the per-tax lines, including the separate VAT nets. Taxes that add
  // up to zero print no line.
  if (Opt(tax::kTaxPrintCombined)) {
    int32_t sum = 0;
    for (int i = 0; i < kTaxCount; ++i) sum += taxes[i];
    return sum != 0 ? PrnAmtTo(s, sum, kAmtTaxTotal) : 0;
  }
  // The line kinds are built from the tax number: tax 1 uses 17 for its taxable amount above, 29
  // for its VAT net and 23 for the tax itself. They must stay in step with the kind runs PrnAmtTo
  // tests.
  for (int i = 1; i <= kTaxCount; ++i) {
    if (taxes[i - 1] == 0) continue;
    // The net of a VAT is its taxable amount less the tax: 1100 with a tax of 100 prints 1000
    // ahead of the tax line.
    if (TaxType(i) == TAX_VAT && Opt(tax::kPrintVatSeparately))
      if (int rc = PrnAmtTo(s, taxable.aslTaxable[i - 1] - taxes[i - 1], 28 + i); rc < 0) return rc;
    if (int rc = PrnAmtTo(s, taxes[i - 1], 22 + i); rc < 0) return rc;
  }
  return 0;
}

// Works out the tax the customer was spared: the taxes are calculated again from the sale's
// taxable amounts, and those marked exempt are added into one line.
int PrnExmtTotalTo(const Sink& s, const tax_blk* block) {
  if (!Opt(tax::kPrintTaxExempt)) return 0;
  int32_t taxes[kTaxCount + 1] = {};
  // A failed calculation only leaves the line out; it does not stop the print.
  if (GetTaxAmt(s.ctx, &block->axAble[TAX_REC_SALE], taxes, 5) < 0) return 0;
  // The exempt set comes from the print block of the context, not from the tax block passed in.
  // Bit 0 stands for tax 1, so a value of 5 selects taxes 1 and 3. VAT is skipped even when its
  // bit is set.
  const uint8_t exempt = TendPrnBlk(s.ctx)->ubTaxExempt;
  int32_t sum = 0;
  for (int i = 1; i <= kTaxCount; ++i)
    if ((exempt & (1 << (i - 1))) && TaxType(i) != TAX_VAT) sum += taxes[i - 1];
  return sum != 0 ? PrnFuncKeyTo(s, sum, kFcTaxExempt) : 0;
}

int Foreign(const Sink& s, int line_kind, int32_t home) {
  int32_t foreign = 0;
  // When the amount cannot be converted the line is left out and the print goes on. The last
  // argument below is fixed at 1, where conversion tenders pass their own currency number.
  if (Base2Foreign(home, &foreign) < 0) return 0;
  return PrtForeign1(s.ctx, line_kind, foreign, s.dest, s.counter, kLineNormal, s.kind, 1);
}

// CHANGE RATE, FOREIGN AMT and HOME AMT of a tender in currency c, as the
// options allow.
int ConversionLines(const Sink& s, int c, int32_t foreign, int32_t home) {
  // The three options are negative: a set option suppresses its line. The amount of 0 is a filler,
  // since a rate line does not use it.
  if (!Opt(print::kNoConvChangeRate))
    if (int rc = PrnAmtTo(s, 0, kAmtRate1 + c - 1); rc < 0) return rc;
  if (!Opt(print::kNoConvForeignAmount))
    if (int rc = PrnAmtTo(s, foreign, kAmtForeign1 + c - 1); rc < 0) return rc;
  if (!Opt(print::kNoConvHomeAmount))
    if (int rc = PrnAmtTo(s, home, kAmtHome); rc < 0) return rc;
  return 0;
}

// Prints the tenders already kept for this sale, oldest index first. last_seat goes in and comes
// out, so SaleBlock knows which seat was announced last and does not repeat it for the current
// tender.
int TenderEntries(const Sink& s, bool pay_seat, int* last_seat) {
  remote_global* ctx = s.ctx;
  // The printed count is held to the size of the entry array before it is used as a loop limit.
  int end = std::min<int>(TendPrnBlk(ctx)->ubTendPrinted, kTendEntries);
  // In pay by seat the trailing entries are left out: one for a part payment, then one for change,
  // though the change step never removes the last remaining entry. With 3 entries and both flags,
  // only the first is printed.
  if (pay_seat) {
    if (ctx->ulTendFlags & kTfPartPaid) --end;
    if ((ctx->ulTendFlags & kTfChangeGiven) && end > 1) --end;
  }
  const tend_entry* entries = TendEntries(ctx);
  for (int i = 0; i < end; ++i) {
    const tend_entry& e = entries[i];
    // A seat line appears only when the seat differs from the one announced before, so tenders in
    // a row for one seat share a heading.
    if (!pay_seat && e.ubSeat != 0 && e.ubSeat != *last_seat) {
      if (int rc = EntrySeatLine(s, e.ubSeat); rc < 0) return rc;
      *last_seat = e.ubSeat;
    }
    // A change entry is not a tender against an amount due, so it gets no total line.
    if (e.uwKey != kTendChangeEntry)
      if (int rc = PrnAmtTo(s, e.slDueBefore, kAmtTotal); rc < 0) return rc;
    if (int rc = Foreign(s, 0, e.slDueBefore); rc < 0) return rc;
    // Keys 26 to 30 map to currencies 1 to 5, so 28 gives 3; any other value gives 0, a tender in
    // home currency.
    const int c = e.ubConvKey > 25 && e.ubConvKey <= 30 ? e.ubConvKey - 25 : 0;
    if (c == 0) {
      if (int rc = PrnFuncKeyTo(s, e.slTendered, e.uwKey); rc < 0) return rc;
      if (int rc = Foreign(s, 1, e.slTendered); rc < 0) return rc;
      if (e.uwKey == kTendChangeEntry)
        if (int rc = Foreign(s, 2, e.slTendered); rc < 0) return rc;
    } else {
      // The two foreign amounts have different uses: index 1 goes to this line, and index 0 is the
      // foreign amount shown with the rate and the home amount.
      if (int rc = PrtForeign1(ctx, 3, e.aslForeign[1], s.dest, s.counter, kLineNormal, s.kind, c); rc < 0)
        return rc;
      if (int rc = ConversionLines(s, c, e.aslForeign[0], e.slTendered); rc < 0) return rc;
    }
  }
  return 0;
}

// Prints the sale part in a fixed order: item count, destination, subtotal, taxes, earlier
// tenders, seat, total, current tender, balance, change and rounding. Options, split payment, pay
// by seat and the tender step decide which of them appear.
int SaleBlock(const Sink& s) {
  remote_global* ctx = s.ctx;
  const tend_prn_blk* blk = TendPrnBlk(ctx);
  const bool pay_seat = ctx->ulTendFlags & kTfPaySeat;
  const bool split = ctx->ubSplitCnt != 0;
  int rc = 0;

  if (Opt(print::kPrintNumberOfItems)) {
    const int32_t n = GetItemCnt(ctx);
    // The count is in hundredths, so 250 prints as 2.50. The sign is written separately because
    // -50 divided by 100 is 0 and would lose it; this way it prints as -0.50.
    const long whole = std::labs(long(n)) / 100, part = std::labs(long(n)) % 100;
    char label[kDescriptorSize], text[kPrnLineSize * 2];
    DispText(kDtItems, label);
    Fmt(text, sizeof text, "%s %s%ld.%02ld", label, n < 0 ? "-" : "", whole, part);
    if ((rc = Centred(s, text)) < 0) return rc;
  }

  trans_opt opts;
  // The block keeps the options as raw bytes, so they are copied into a typed object before a
  // field is read.
  std::memcpy(&opts, blk->aubTransOpt, sizeof opts);
  if (opts.ubDestination != 0)
    if ((rc = PrnFuncKeyTo(s, 0, kFcDestination0 + opts.ubDestination)) < 0) return rc;

  tax_blk taxes;
  // A split payment or a seat's payment uses its own tax block instead of the whole sale's.
  // Working on a copy leaves the print block unchanged by the edits below.
  std::memcpy(&taxes, split || pay_seat ? blk->aubSplitTax : blk->aubTaxBlk, sizeof taxes);
  if (split || pay_seat) {
    int32_t sum = 0;
    // The payer's share replaces the second amount set, and its sum goes into the slot after the
    // last tax, so PrnTaxAmtTo with set 1 prints this payer's taxes.
    for (int i = 0; i < kTaxCount; ++i) sum += (taxes.aslTax[1][i] = blk->aslSplitTaxAmt[i]);
    taxes.aslTax[1][kTaxCount] = sum;
  }

  // With a split check only the first payer's print shows the subtotal, and pay by seat shows
  // none.
  if (Opt(tax::kPrintSubtotalWithoutTax) && !pay_seat && (!split || SplitPayerNo(ctx) == 1)) {
    int32_t net = blk->aslVal[3];
    // A split takes the receipt total less the split tax amounts; otherwise the due amount is
    // reduced by the tax sum kept after the last tax. A due amount of 1080 with 80 tax prints
    // 1000.
    if (split) {
      net = ctx->slRcptTotal;
      for (int i = 0; i < kTaxCount; ++i) net -= blk->aslSplitTaxAmt[i];
    } else {
      tax_blk sale;
      std::memcpy(&sale, blk->aubTaxBlk, sizeof sale);
      net -= sale.aslTax[1][kTaxCount];
    }
    if ((rc = PrnFuncKeyTo(s, net, kFcSubtotal)) < 0) return rc;
  }

  if (ctx->ubTendStep != 3) {
    if ((rc = PrnTaxAmtTo(s, &taxes, TAX_REC_SALE, 1)) < 0) return rc;
    if ((rc = PrnExmtTotalTo(s, &taxes)) < 0) return rc;
  }

  int last_seat = 0;
  // A split payment does not list the earlier tenders; last_seat then stays 0, so any seat of the
  // block is announced below.
  if (!split && TendPrnBlk(ctx)->ubTendPrinted != 0)
    if ((rc = TenderEntries(s, pay_seat, &last_seat)) < 0) return rc;

  // Skipped when the last listed tender already announced this seat.
  if (!pay_seat && blk->ubSeat != 0 && blk->ubSeat != last_seat)
    if ((rc = EntrySeatLine(s, blk->ubSeat)) < 0) return rc;

  const int32_t total = blk->aslVal[3];
  // 0 means the current tender is in home currency; otherwise this is the currency number.
  const int conv = HeadConversion(blk);
  if (total != 0) {
    if ((rc = PrnAmtTo(s, total, kAmtTotal)) < 0) return rc;
    if ((rc = Foreign(s, 0, total)) < 0) return rc;
    // Foreign above always passes currency 1, so only a tender in currency 2 or higher needs a
    // further line. A failed conversion leaves that line out.
    if (conv >= 2) {
      int32_t foreign = 0;
      if (Total2Forn25(ctx, total, conv, &foreign) >= 0)
        if ((rc = PrtForeign1(ctx, 3, foreign, s.dest, s.counter, kLineNormal, s.kind, conv)) < 0) return rc;
    }
  }

  const int key = blk->uwKey;
  const int32_t change = blk->aslVal[0], tendered = blk->aslVal[1], foreign_change = blk->aslVal[2];
  // The low byte of the first head word holds the tender type bits tested below.
  const uint8_t head = uint8_t(blk->aslHead[0]);
  if (conv == 0) {
    bool line = key == kFcCash || key == kFcCheque || IsMiscTend(key);
    // A store key prints its amount only where its own options ask for it, on the receipt or on
    // the journal; other print kinds get no line.
    if (IsStoreKey(key)) {
      const func_key k = ReadFuncKey(key);
      line = (s.kind == 0 && FkOn(k, fk::storechk::kPrintOnReceipt)) ||
             (IsJournal(s.kind) && FkOn(k, fk::storechk::kPrintOnJournal));
    }
    if (line && (rc = PrnFuncKeyTo(s, tendered, key)) < 0) return rc;
    PutDbgSuperMacro4Ghost(0x10F);
    if (head & (kTpCash | kTpCheque | kTpMisc))
      if ((rc = Foreign(s, 1, tendered)) < 0) return rc;
  } else {
    // The foreign amount tendered is read from the context, not from the print block, so the
    // context must still hold this tender.
    if ((rc = ConversionLines(s, conv, ctx->slForeignTend, tendered)) < 0) return rc;
    // Change of a foreign tender is printed here in both currencies. The change step further down
    // requires conv to be 0, which keeps it from being printed twice.
    if (head & kTpChange) {
      if ((rc = PrnAmtTo(s, change, kAmtChange)) < 0) return rc;
      // The foreign change is kept as what is handed back; a void's is printed negative like its home change.
      const int32_t foreign_shown = ctx->ubVoidMode ? -foreign_change : foreign_change;
      if ((rc = PrnAmtTo(s, foreign_shown, kAmtForeignChange1 + conv - 1)) < 0) return rc;
    }
  }

  PutDbgSuperMacro4Ghost(0x110);
  if (ctx->ubTendStep == 1 && key != kFcFoodStamp) {
    const int32_t balance = blk->aslHead[kTpWordBalance];
    if ((rc = PrnAmtTo(s, balance, kAmtText131)) < 0) return rc;
    if ((rc = Foreign(s, 0, balance)) < 0) return rc;
  }

  PutDbgSuperMacro4Ghost(0x113);
  if (ctx->ubSaleEnd || (head & kTpChange)) {
    const bool fs_cash = FkOn(ReadFuncKey(kFcFoodStamp), fk::foodstamp::kChangeInCash);
    // A home change of zero still gets its line when there is foreign change, or when food stamp
    // change is paid in cash and is not zero.
    if ((change != 0 || foreign_change != 0 || (fs_cash && ctx->slFsChange != 0)) && conv == 0) {
      // The saved change carries the sale's sign: a void's change is negative already.
      if ((rc = PrnAmtTo(s, change, kAmtChange)) < 0) return rc;
      if ((rc = Foreign(s, 2, change)) < 0) return rc;
    }
    // The rounding line belongs to the end of the sale or to a tender with change, and is printed
    // even when the sum is zero.
    if (Opt(print::kPrintRoundingAmount))
      if ((rc = PrnAmtTo(s, ctx->slRoundSum, kAmtRound)) < 0) return rc;
  }
  return 0;
}

// The stored lines of a recalled paid order.
int PaidOrderLines(const Sink& s) {
  const uint8_t* lines = s.ctx->pubPaidLines;
  if (!lines) return 0;
  for (int i = 0; i < kPaidLinesMax; ++i) {
    // The stored lines have a fixed length and need not be terminated; the zeroed extra byte ends
    // the copy.
    char line[kPaidLineLen + 1] = {};
    std::memcpy(line, lines + i * kPaidLineLen, kPaidLineLen);
    // The first empty line marks the end, so nothing stored after a gap would be printed.
    if (line[0] == '\0') break;
    if (int rc = Emit(s, line); rc < 0) return rc;
  }
  return 0;
}

// Spacing lines go to the receipt only; on other kinds this does nothing and reports success.
int Blank(const Sink& s) { return s.kind == 0 ? Emit(s, " ") : 0; }

int RaPoLines(const Sink& s, const tend_prn_blk* blk) {
  char lines[kRaPoLines][kPrnLineSize];
  // The block is packed: its amounts are read through an aligned copy.
  int32_t amounts[18];
  std::memcpy(amounts, blk->xRaPo.aslAmt, sizeof amounts);
  // Asks for the total line and hides zero amounts, so unused media come back as empty lines and
  // are skipped in the loop.
  MkRAPOMsg(lines, 1, 1, amounts, blk->xRaPo.uwKey);
  for (int i = 0; i < kRaPoLines; ++i) {
    if (lines[i][0] == '\0') continue;
    if (i == 1 || i == kRaPoLines - 1)
      if (int rc = Blank(s); rc < 0) return rc;
    if (int rc = Emit(s, lines[i]); rc < 0) return rc;
  }
  return 0;
}

int TipLines(const Sink& s, const tend_prn_blk* blk) {
  char lines[4][kPrnLineSize];
  MkTipDecMsg(s.ctx, lines, blk);
  for (int i = 0; i < 4; ++i) {
    if (i > 0)
      if (int rc = Blank(s); rc < 0) return rc;
    if (int rc = Emit(s, lines[i]); rc < 0) return rc;
  }
  return 0;
}

// Shows the exchange as two opposite entries: an amount of 5000 prints as 5000 on the cheque line
// and -5000 on the cash line.
int ChequeCashLines(const Sink& s, int32_t amount) {
  char name[kDescriptorSize];
  KeyName(kFcChequeCash, name);
  if (int rc = Centred(s, name); rc < 0) return rc;
  if (int rc = PrnFuncKeyTo(s, amount, kFcCheque); rc < 0) return rc;
  return PrnFuncKeyTo(s, -amount, kFcCash);
}

// Sign-on, sign-off and time clock lines.
int ClockLines(const Sink& s, const tend_prn_blk* blk, bool time_clock) {
  // One word packs four bytes, from the lowest up: hour, minute, text number and job. For example,
  // 0x02803009 means job 2, text 128 and 09:30. The time digits are stored as hex pairs, hence the
  // %02x below. Reading the word as unsigned keeps a job of 128 or more positive.
  const uint32_t w = uint32_t(blk->aslHead2[kTp2WordTime]);
  const int text_no = int((w >> 16) & 0xFF), job = int(w >> 24);
  char first[kPrnLineSize * 2], text[kDescriptorSize];
  DispText(text_no, text);
  if (time_clock) Fmt(first, sizeof first, "%s : %02x:%02x", text, unsigned(w & 0xFF), unsigned((w >> 8) & 0xFF));
  else Fmt(first, sizeof first, "%s", text);
  first[kPrnWidth] = '\0';
  // Hands the first line to the validation buffer when one is waiting for text, and turns the
  // request flag into the ready flag so it is filled once. This comes before printing, so the text
  // is there even if the printer fails.
  if (xValBuf.ubFlags & kValTextReq) {
    Fmt(xValBuf.acText, sizeof xValBuf.acText, "%s", first);
    xValBuf.ubFlags = uint8_t((xValBuf.ubFlags & ~kValTextReq) | kValTextReady);
  }
  if (int rc = Emit(s, first); rc < 0) return rc;

  // Job 0 means none was chosen. Jobs count from 1 and records from 0.
  if (job != 0) {
    char jobname[13] = {}, label[kDescriptorSize], line[kPrnLineSize * 2];
    uint8_t rec[12] = {};
    // If the job record cannot be read, the name stays empty and the line still shows the job
    // number. The 13th byte of jobname ends a name that fills all 12.
    if (GetFileRec(F_JOBCODE, uint16_t(job - 1), 1, rec) == 1) std::memcpy(jobname, rec, sizeof rec);
    DispText(kDtJobCode, label);
    Fmt(line, sizeof line, "%s #%02d : %s", label, job, jobname);
    line[kPrnWidth] = '\0';
    if (int rc = Emit(s, line); rc < 0) return rc;
  }

  const int emp = blk->aslHead2[kTp2WordEmp];
  char name[kPrnLineSize] = {}, number[12], line[kPrnLineSize];
  cashier_rec rec{};
  // Testing emp before the read matters: employee 0 would wrap to record 65535. Without a record
  // or a name, the line falls back to the employee label and number.
  if (emp > 0 && GetFileRec(F_CASHIER, uint16_t(emp - 1), 1, &rec) == 1 && rec.acName[0] != '\0') {
    std::memcpy(name, rec.acName, sizeof rec.acName);
  } else {
    char label[kDescriptorSize];
    DispText(kDtEmployee, label);
    Fmt(name, sizeof name, "%s%d", label, emp);
  }
  Fmt(number, sizeof number, "#%03d", emp);
  MkRLMsg(name, number, line, kPrnWidth);
  line[kPrnWidth] = '\0';
  if (int rc = Emit(s, line); rc < 0) return rc;
  return Blank(s);
}

int TrayLines(const Sink& s, int32_t amount) {
  if (int rc = Blank(s); rc < 0) return rc;
  char name[kDescriptorSize], digits[16], value[32] = {}, line[kPrnLineSize];
  KeyName(kFcTraySubtl, name);
  Fmt(digits, sizeof digits, "%d", amount);
  // The subtotal is shown with the system decimals but without going through AmountText, which
  // adds a currency symbol.
  PutDecimal(digits, value, sizeof value, kDecSystem);
  MkRLMsg(name, value, line, kPrnWidth);
  line[kPrnWidth] = '\0';
  return Emit(s, line);
}

// Prints the extra lines of operations that are not sales. The kind word carries the transaction
// kind in its low byte and the operation flags in the next; another kind prints nothing. The flags
// are tested in order and the first match wins, so only one block is printed.
int PrnEtcFuncTo(const Sink& s) {
  const tend_prn_blk* blk = TendPrnBlk(s.ctx);
  const uint32_t w = uint32_t(blk->aslHead2[kTp2WordKind]);
  if ((w & 0xFF) != kTransKindEtc) return 0;
  const uint8_t flags = uint8_t(w >> 8);
  const int32_t amount = blk->aslHead2[kTp2WordAmount];
  if (flags & kEtcRaPo) return RaPoLines(s, blk);
  if (flags & kEtcTipDecl) return TipLines(s, blk);
  if (flags & kEtcChequeCash) return ChequeCashLines(s, amount);
  if (flags & (kEtcSignOn | kEtcTimeClock)) return ClockLines(s, blk, flags & kEtcTimeClock);
  if (flags & kEtcTray) return TrayLines(s, amount);
  if (flags & kEtcSlipMark) {
    char name[kDescriptorSize], line[kPrnLineSize];
    KeyName(kFcSlip, name);
    FillStar(name, kKeyNameLen, line, kPrnWidth);
    return Emit(s, line);
  }
  return 0;
}

// True means the print is suppressed. Outside training mode nothing is blocked; in training, kind
// 0 follows the receipt option and every other kind the journal option.
bool TrainingBlocks(const remote_global* ctx, int kind) {
  if (!ctx->ubTrainMode) return false;
  return kind == 0 ? !Opt(train::kPrintReceipts) : !Opt(train::kPrintJournals);
}

}  // namespace

int TendPrn(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind, slip_desc* slip) {
  PutDbgSuperMacro4Ghost(0xF0);
  // A suppressed training print returns 0, the same as a finished one.
  if (TrainingBlocks(ctx, kind)) {
    PutDbgSuperMacro4Ghost(0xFB);
    return 0;
  }
  const Sink s{ctx, dest, counter, kind, slip};
  // A recalled order prints only its stored lines; the current print block is not consulted.
  if (ctx->ubState == ST_PAIDRECALL) {
    const int rc = PaidOrderLines(s);
    PutDbgSuperMacro4Ghost(0xFC);
    return rc;
  }
  if (int rc = SaleBlock(s); rc < 0) return rc;
  PutDbgSuperMacro4Ghost(0x116);
  PutDbgSuperMacro4Ghost(0x117);
  // Runs after every sale block but adds lines only when the print block is marked as one of the
  // other operations.
  const int rc = PrnEtcFuncTo(s);
  PutDbgSuperMacro4Ghost(0xF9);
  return rc;
}

int PrnAmt(remote_global* ctx, int32_t amount, int lineKind, uint8_t dest, uint16_t* counter, int kind) {
  return PrnAmtTo(Sink{ctx, dest, counter, kind, nullptr}, amount, lineKind);
}

int PrnFuncKey(remote_global* ctx, int32_t amount, int key, uint8_t dest, uint16_t* counter, int kind) {
  return PrnFuncKeyTo(Sink{ctx, dest, counter, kind, nullptr}, amount, key);
}

int PrnTaxAmt(remote_global* ctx, const tax_blk* taxBlock, int record, int amountSet, uint8_t dest,
              uint16_t* counter, int kind) {
  return PrnTaxAmtTo(Sink{ctx, dest, counter, kind, nullptr}, taxBlock, record, amountSet);
}

int PrnExmtTotal(remote_global* ctx, const tax_blk* taxBlock, uint8_t dest, uint16_t* counter, int kind) {
  return PrnExmtTotalTo(Sink{ctx, dest, counter, kind, nullptr}, taxBlock);
}

int PrnDeposit(remote_global* ctx, int32_t amount, int depositKind, uint8_t dest, uint16_t* counter, int kind) {
  // Kind 182 is a cash deposit and 183 a cheque deposit; any other kind is named after MISC TEND
  // 16.
  const int media = depositKind == 182 ? kFcCash : depositKind == 183 ? kFcCheque : kFcMiscTend16;
  char name[kDescriptorSize], deposit[kDescriptorSize], label[kDescriptorSize * 2 + 2], value[48];
  KeyName(media, name);
  if (GetDescriptors(kTblDesc, kDescDeposit, deposit) < 0) deposit[0] = '\0';
  Fmt(label, sizeof label, "%s %s", name, deposit);
  // The cut applies to the joined text, so a long key name can push out the deposit word.
  label[kKeyNameLen] = '\0';
  AmountText(amount, kHomeCurrency, value, sizeof value);
  return AmountLine(Sink{ctx, dest, counter, kind, nullptr}, label, value, false);
}

int PrnCheckNo(remote_global* ctx, const uint8_t checkNumber[5], uint8_t dest, uint16_t* counter, int kind,
               bool red) {
  // Five zero bytes mean there is no check number, and nothing is printed.
  if (std::all_of(checkNumber, checkNumber + 5, [](uint8_t b) { return b == 0; })) return 0;
  char number[kPrnLineSize] = {};
  MakeCheckNo(checkNumber, number);
  if (number[0] == '\0') return 0;
  char label[kDescriptorSize], line[kPrnLineSize + 1];  // room for the red mark
  DispText(kDtCheckNo, label);
  MkRLMsg(label, number, line, kPrnWidth);
  line[kPrnWidth] = '\0';
  if (red) {
    // Moves the finished line one place to the right, terminator included, to free the first byte
    // for the mark. The text keeps its full 40 columns, which is why the buffer has an extra byte.
    std::memmove(line + 1, line, kPrnWidth + 1);
    line[0] = '\x13';
  }
  return PrnFilter(ctx, dest, line, counter, kLineNormal, -1, kind);
}

int PrnEtcFunc(remote_global* ctx, uint8_t dest, uint16_t* counter, int kind) {
  return PrnEtcFuncTo(Sink{ctx, dest, counter, kind, nullptr});
}

// Builds four lines: the key name, the date, the employee and the declared amount. Each is made in
// a wider buffer and then cut to the line size. The print block must already hold the employee and
// amount words.
void MkTipDecMsg(remote_global*, char lines[4][kPrnLineSize], const tend_prn_blk* vars) {
  char name[kDescriptorSize], text[kPrnLineSize * 2];
  KeyName(kFcTipDeclare, name);
  Fmt(text, sizeof text, "%15s%s", "", name);
  Fmt(lines[0], kPrnLineSize, "%s", text);

  date_time now{};
  // The date is that of the moment the lines are built, not one kept in the print block.
  ClockRead(&now);
  char day[kDescriptorSize];
  // The weekday is used directly as a display text number, and values above 6 are held to 6.
  DispText(std::min<int>(now.weekday, 6), day);
  char date[kPrnLineSize];
  // 5 March 2024 prints as 05/03/2024 for 1, 2024/03/05 for 2 and 03/05/2024 for any other
  // setting.
  switch (Opt(print::kDatePrint)) {
    case 1: Fmt(date, sizeof date, "%02d/%02d/%04d  %s", now.day, now.month, now.year, day); break;
    case 2: Fmt(date, sizeof date, "%04d/%02d/%02d  %s", now.year, now.month, now.day, day); break;
    default: Fmt(date, sizeof date, "%02d/%02d/%04d  %s", now.month, now.day, now.year, day); break;
  }
  Fmt(text, sizeof text, "%6s%s", "", date);
  Fmt(lines[1], kPrnLineSize, "%s", text);

  char label[kDescriptorSize];
  DispText(kDtEmployee, label);
  Fmt(text, sizeof text, "%s #%03d", label, int(vars->aslHead2[kTp2WordEmp]));
  Fmt(lines[2], kPrnLineSize, "%s", text);

  DispText(kDtTipDeclared, label);
  char digits[16], value[32] = {};
  Fmt(digits, sizeof digits, "%d", vars->aslHead2[kTp2WordAmount]);
  PutDecimal(digits, value, sizeof value, kDecSystem);
  Fmt(text, sizeof text, "%s%10s", label, value);
  Fmt(lines[3], kPrnLineSize, "%s", text);
}

int MkRAPOMsg(char lines[kRaPoLines][kPrnLineSize], int totalLine, int hideZero, const int32_t amounts[18],
              int rapoKey) {
  // Clearing every line first is what lets the caller recognise those not written.
  for (int i = 0; i < kRaPoLines; ++i) lines[i][0] = '\0';
  char name[kDescriptorSize], text[kPrnLineSize * 2];
  KeyName(rapoKey, name);
  Fmt(text, sizeof text, "%4s%s", "", name);
  Fmt(lines[0], kPrnLineSize, "%s", text);

  auto media = [&](int index, int32_t amount, int key) {
    char digits[16], value[32] = {}, label[kDescriptorSize];
    Fmt(digits, sizeof digits, "%d", amount);
    PutDecimal(digits, value, sizeof value, kDecSystem);
    KeyName(key, label);
    Fmt(text, sizeof text, "%12s %s", value, label);
    Fmt(lines[index], kPrnLineSize, "%s", text);
  };
  int written = 1;
  int64_t sum = 0;
  for (int m = 0; m < 18; ++m) {
    sum += amounts[m];
    // Cash and cheque, the first two amounts, are shown even when zero; only MISC TEND amounts can
    // be hidden.
    if (m >= 2 && hideZero && amounts[m] == 0) continue;
    // Amount 2 belongs to MISC TEND 1 and amount 17 to MISC TEND 16. When zeros are not hidden,
    // the last amount is named after kFcMiscTendNum instead.
    const int key = m == 0 ? kFcCash : m == 1 ? kFcCheque
                  : (m == 17 && !hideZero) ? kFcMiscTendNum : kFcMiscTend1 + m - 2;
    media(1 + m, amounts[m], key);
    ++written;
  }
  if (totalLine) {
    char digits[24], value[32] = {}, label[kDescriptorSize];
    Fmt(digits, sizeof digits, "%d", int32_t(sum));
    PutDecimal(digits, value, sizeof value, kDecSystem);
    DispText(kDtTotal, label);
    Fmt(text, sizeof text, "%12s %s", value, label);
    Fmt(lines[kRaPoLines - 1], kPrnLineSize, "%s", text);
    ++written;
  }
  // Counts the lines written, heading and total included; it is not the index of the last one.
  return written;
}


// The receipt of a transaction in its frame (paper/receipt_frame.h): the
// blocks that read the sale's items and order, issuing a receipt with its
// journal copy, and the per-employee buffered receipt.
#include "engine/tender/receipt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/print.h"
#include "engine/core/engine_state.h"
#include "engine/core/trace.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_barcode.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_print.h"
#include "platform/console.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/non_plu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kWidth = 40;
constexpr int kFcReceiptKey = 206;
constexpr uint16_t kTraceIssueRcpt = 0x11;
// One more than the highest number, so that kConsNoMax itself survives the modulus and the number
// after it becomes 0.
constexpr uint32_t kConsMod = kConsNoMax + 1;

// Bottle-return voucher: a 13-digit in-store barcode of prefix 29.
constexpr int kVoucherDigits = 13;
constexpr uint16_t kNonPluPrefix29 = 10;  // record of prefix 29 in the in-store barcode formats
constexpr uint8_t kNonPluContent = 0x06, kNonPluCheckDigitBit = 0x20;
constexpr int kBottleMax = int(sizeof(remote_global::auwBottlePlu) / sizeof(uint16_t));

// Display texts.
constexpr int kTxtOrderNo = 196, kTxtReprint = 197;

// Display text n, at most `width` characters.
std::string DispText(int n, int width) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  return std::string(text, strnlen(text, size_t(width)));
}

int Print(remote_global* ctx, uint8_t dest, const char* text, uint16_t* counter, int kind) {
  return PrnFilter(ctx, dest, text, counter, kLineNormal, 0, kind);
}

// Key codes start at 1 and records at 0, so code 206 is record 205. A code out of range gives a
// zeroed key, and a failed read falls back to FuncKeyConst.
func_key ReadKey(int code) {
  func_key key{};
  if (code < 1 || code > kFuncKeyCount) return key;
  if (GetFileRec(F_FUNCKEY, uint16_t(code - 1), 1, &key) < 0) key = FuncKeyConst(code);
  return key;
}

// Null when there is no allocation record or it has no employees; SaveClkBuf and PrnReprint then
// do nothing.
const alloc_para* ClkStoreShape() {
  const alloc_para* a = MemAllocRec();
  return a && a->uwEmployees ? a : nullptr;
}

}  // namespace

void SetConsNo(remote_global*, uint32_t n) {
  if (pxData == nullptr) return;
  {
    // The inner block ends the guard before SetKpulConsNo is given the following number.
    PowerFailGuard guard;
    StoreConsNo(guard, n);
  }
  SetKpulConsNo(n + 1);
}

// Returns 0 without printing when there is no order, the option is off or the tender block is not
// ready.
int PrnOrderNo(remote_global* ctx, uint8_t dest, uint16_t* counter, int code, int kind) {
  const uint32_t order = GetulCurKpOrder(ctx);
  if (order == 0 || !Opt(print::kRcptOrderNo) || !TendPrnBlk(ctx)->ubReady) return 0;
  // RECEIPT builds its number from the register and the shuffled consecutive number: register 3
  // and a shuffled value ending in 0042 give 30042 before the modulus. Other keys print the
  // kitchen order.
  const uint32_t number = code == kFcReceiptKey
                              ? (uint32_t(GetRegNum()) * 10000 + Shuff(GetConsNo(ctx)) % 10000) % kConsMod
                              : order % kConsMod;
  char text[kWidth + 8];
  std::snprintf(text, sizeof text, "* %s %06lu *", DispText(kTxtOrderNo, 13).c_str(),
                static_cast<unsigned long>(number));
  char dbl[2 * sizeof text + 1];
  const char* shown = text;
  if (Opt(print::kDoubleOrderNo)) {
    MakeDblMsg(dbl, text);
    shown = dbl;
  }
  // A double-width text longer than the line is printed as it is.
  char line[sizeof dbl];
  if (std::strlen(shown) < size_t(kWidth)) StringJustify(shown, kWidth, line, kWidth + 1, kJustCentre);
  else std::snprintf(line, sizeof line, "%s", shown);
  slip_desc slip{};
  if (int rc = ChkSlipPaper(ctx, 0, dest, &slip); rc < 0) return rc;
  return Print(ctx, dest, line, counter, kind);
}

// Prints the sale's deposit lines again, adds up their amounts and puts the sum into an in-store
// barcode. The voucher's own PLU must exist before anything is printed.
int PrnBottleReturn(remote_global* ctx, uint8_t dest, uint16_t* counter) {
  const int listed = std::min<int>(ctx->ubBottleCnt, kBottleMax);
  if (listed == 0) return 0;
  char voucher[kVoucherDigits + 1] = "2911111111111";
  uint8_t code[9];
  // The unfilled voucher number is what the PLU file is searched for; the amount and check digit
  // are written over it further down.
  if (BcdChg(AU, voucher, 0, code, sizeof code) != 0) return 0;
  std::vector<uint8_t> plu(size_t(std::max(PluRecSize(), 1)));
  int position = 0;
  if (SrhPLU(plu.data(), code, &position) < 0) {
    DispRegErr(ctx, kErrNoData);
    return kErrNoData;
  }
  uint8_t fmt[4] = {};
  if (GetFileRec(F_NON_PLU, kNonPluPrefix29, 1, fmt) < 0) return 0;

  uint8_t deposit[kBottleMax][9] = {};
  for (int i = 0; i < listed; ++i) GetPLUCode(ctx->auwBottlePlu[i], deposit[i]);
  int64_t sum = 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int index = 0; t && index < t->count; ++index) {
    const itemz_rec* item = ItemRec(t, index);
    // Only live sale lines count: corrected, voided and returned ones, those without the master
    // flag and those with no quantity are passed over.
    if (item->ubType != ITM_PLU || (item->ubFlag2 & (kItm2Corrected | kItm2PvVoid | kItm2Return)) ||
        !(item->ubFlag4 & kItm4Master) || item->slQty == 0)
      continue;
    const bool is_deposit = std::any_of(deposit, deposit + listed, [&](const uint8_t* c) {
      return PluComp(c, item->aubCode) == 0;
    });
    // PrnOnePLU prints the line and also returns the value that goes into the sum.
    if (is_deposit) sum += PrnOnePLU(ctx, index, dest, counter, kDevReceipt, kPluModeFilter);
  }
  if (sum == 0) return 0;

  // The amount field of the prefix-29 in-store barcode; a sum that does not
  // fit it prints no voucher rather than a wrong one.
  const int width = fmt[1];
  // The amount starts after the two prefix digits, fmt[0] further digits and, in one format, an
  // extra digit. With fmt[0] = 5 and that digit it starts at 8, so a width of 4 ends at 12 and
  // fits, while 5 would run into the check digit.
  const int start = 2 + fmt[0] + ((fmt[2] & kNonPluCheckDigitBit) && !(fmt[2] & kNonPluContent) ? 1 : 0);
  char amount[24];
  const int n = std::snprintf(amount, sizeof amount, "%0*lld", width, static_cast<long long>(sum));
  // The padding never shortens a number: with width 4, 950 becomes 0950, but 12345 gives n = 5 and
  // is refused.
  if (sum < 0 || width == 0 || n != width || start + width > kVoucherDigits - 1) return 0;
  for (int rc : {PrnLfeed(ctx, 1, dest, counter), PrnLfeed(ctx, 1, dest, counter)})
    if (rc < 0) return rc;
  std::memcpy(voucher + start, amount, size_t(width));
  // Cut to 12 digits for MakeCD, whose result becomes the 13th; a negative result is written as 0.
  voucher[kVoucherDigits - 1] = '\0';
  const int cd = MakeCD(voucher);
  voucher[kVoucherDigits - 1] = char('0' + (cd < 0 ? 0 : cd));
  voucher[kVoucherDigits] = '\0';
  if (BcdChg(AU, voucher, 0, code, sizeof code) != 0) return 0;
  return PrnPluBarcode(ctx, code, 1, dest, counter);
}

// ---- Issuing a receipt ----

int IssueRcpt(remote_global* ctx, uint8_t*, key_event* ev, int printKind) {
  if (!(ctx->ulTendFlags & kTfReceiptDue)) return 0;
  PutSuperMacro(kTraceIssueRcpt);
  // Read before PrintRcptItems, because the journal copy below depends on the count at entry. Only
  // the first part of a receipt restarts the reprint buffer and prints the journal.
  const bool first = ctx->uwPrnLineCnt == 0;
  const bool receipt_key = ev && ev->swCode == kFcReceiptKey;
  // The reprint buffer keeps this receipt's lines (the frame keeps itself
  // out), so that the employee's buffered copy and RECEIPT have the sale.
  const uint8_t rep_state = ctx->ubRepState;
  if (!receipt_key) {
    if (first) ctx->uwReprintCnt = 0;
    if (rep_state == 0) ctx->ubRepState = 1;
  }
  PrintRcptItems(ctx, ev, printKind);
  // Put back before the journal copy, since PrintJournalItems tests this state and may start the
  // buffer afresh for its own lines.
  ctx->ubRepState = rep_state;
  if (first) PrintJournalItems(ctx, ev, printKind);
  // Comes last because it empties the reprint buffer. If the journal copy has already saved it,
  // the call returns without replacing the stored lines by none.
  if (!receipt_key) SaveClkBuf(ctx);
  return 0;
}

// ---- Buffered receipt of an employee ----

void IssueOwnReceipt(remote_global* ctx, const own_receipt_head& head, const key_event& ev, int printKind) {
  // Prints a receipt that belongs to no sale: the tender block is filled from the head, the sale's
  // flags and line count are set aside, and IssueRcpt does the printing. The block is cleared
  // again afterwards, but the consecutive number stays advanced.
  std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
  tend_prn_blk* blk = TendPrnBlk(ctx);
  blk->aslHead2[kTp2WordKind] = head.kind;
  blk->aslHead2[kTp2WordEmp] = head.emp;
  blk->aslHead2[kTp2WordTime] = head.time;
  IncConsNo(ctx);
  key_event copy = ev;
  uint8_t scratch[kTendPrnSize];
  const uint32_t flags = ctx->ulTendFlags;
  const uint16_t lines = ctx->uwPrnLineCnt;
  // Without this flag IssueRcpt returns at once; the zero line count below makes it treat the
  // receipt as a first one, with its journal copy.
  ctx->ulTendFlags |= kTfReceiptDue;
  ctx->uwPrnLineCnt = 0;
  ctx->ubClkIOPrn = 1;
  IssueRcpt(ctx, scratch, &copy, printKind);
  ctx->ubClkIOPrn = 0;
  ctx->ulTendFlags = flags;
  ctx->uwPrnLineCnt = lines;
  std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
}

void SaveClkBuf(remote_global* ctx) {
  if (ctx->ubNoPrint || ctx->swEmpNo <= 0 || !IsRegMode()) return;
  // Once the employee's copy is written, an empty buffer must not overwrite it.
  if (ctx->ubClkBufWritten && ctx->uwReprintCnt == 0) return;
  const alloc_para* a = ClkStoreShape();
  if (a == nullptr || ctx->pubClkPrt == nullptr || ctx->swEmpNo > a->uwEmployees) return;
  const int index = ctx->swEmpNo - 1;
  // The store keeps at most a check's lines per employee.
  const uint16_t record_lines = a->uwCheckLines;
  const uint16_t lines = std::min<uint16_t>(ctx->uwReprintCnt, record_lines);
  std::vector<uint8_t> header(size_t(a->uwEmployees) * 2);
  // The header holds a line count for each employee, so it is read whole, changed in one place and
  // written back.
  FlashFileProc(ctx, 0, -1, 0, header.data(), 0);
  // Low byte first: 300 lines are stored as 44 and 1, and PrnReprint joins them as 44 + 256.
  header[size_t(index) * 2] = uint8_t(lines);
  header[size_t(index) * 2 + 1] = uint8_t(lines >> 8);
  FlashFileProc(ctx, 0, -1, 0, header.data(), 1);
  // The whole record is written, zero-filled after the last line, so nothing of a longer earlier
  // receipt remains.
  std::vector<uint8_t> record(size_t(a->uwCheckLines) * kReprintLineLen);
  if (lines && ctx->pubReprint) std::memcpy(record.data(), ctx->pubReprint, size_t(lines) * kReprintLineLen);
  if (!record.empty()) FlashFileProc(ctx, 0, index, 1, record.data(), 1);
  ctx->uwClkPrtLines = lines;
  ctx->ubClkBufWritten = 1;
  ctx->uwReprintCnt = 0;
}

// Loads the employee's stored receipt into the reprint buffer, replacing what was there, and
// prints it with a new preamble and postamble. Returns 0 or the first printing error.
int PrnReprint(remote_global* ctx, key_event* ev, uint8_t dest, int kind) {
  // In ST_NULL the receipt wanted is that of the previous employee.
  const int emp = ctx->ubState == ST_NULL ? ctx->swPrevEmpNo : ctx->swEmpNo;
  const alloc_para* a = ClkStoreShape();
  if (emp <= 0 || a == nullptr || emp > a->uwEmployees || ctx->pubClkPrt == nullptr) return 0;
  const int index = emp - 1;
  std::vector<uint8_t> header(size_t(a->uwEmployees) * 2);
  FlashFileProc(ctx, 0, -1, 0, header.data(), 0);
  std::vector<uint8_t> record(size_t(a->uwCheckLines) * kReprintLineLen);
  if (!record.empty()) FlashFileProc(ctx, 0, index, 1, record.data(), 0);
  const uint16_t stored = uint16_t(header[size_t(index) * 2] | header[size_t(index) * 2 + 1] << 8);
  // A damaged header never reads past the record or the buffer.
  const uint16_t record_lines = a->uwCheckLines;
  const uint16_t room = ctx->pubReprint ? ctx->uwReprintCap : 0;
  // With 300 lines stored, a record of 250 and room for 200, 200 are printed.
  const uint16_t lines = std::min({stored, record_lines, room});
  if (lines) std::memcpy(ctx->pubReprint, record.data(), size_t(lines) * kReprintLineLen);
  ctx->uwReprintCnt = lines;

  uint16_t counter = 0;
  const uint8_t emp_store = ctx->ubEmpStore;
  int rc = 0;
  {
    PrnStateHold hold(ctx);
    if (kind != 5) ctx->ubEmpStore = 1;
    // Passes 0 and 5 open their own job. For a detail printer PrintJournalItems has already opened
    // it, yet the close below serves every pass.
    if (kind == 0 || kind == 5) {
      if (kind == 5) {
        ctx->ulTransKind = 0x01;
        MakeEJMask(&ctx->uwTransKindMask);
      }
      rc = MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, kind);
    }
    if (rc >= 0) rc = PrnPreamble(ctx, dest, &counter, kind);
    for (uint16_t i = 0; i < lines && rc >= 0; ++i) {
      char text[kReprintLineLen + 1];
      // Stored lines have a fixed length and may lack a terminator, so each is copied and ended
      // here.
      std::memcpy(text, ctx->pubReprint + size_t(i) * kReprintLineLen, kReprintLineLen);
      text[kReprintLineLen] = '\0';
      rc = kind == 5 ? Print(ctx, dest, text, &counter, kind) : MakePrtline(ctx, dest, text, &counter, kLineNormal);
    }
    const bool receipt_key = ev && ev->swCode == kFcReceiptKey;
    if (rc >= 0 && (ctx->ubState == ST_PAIDRECALL ||
                    (receipt_key && FkOn(ReadKey(kFcReceiptKey), fk::receipt::kPrintReprint)))) {
      const std::string reprint = DispText(kTxtReprint, 13);
      char line[kWidth + 1];
      FillStar(reprint.c_str(), int(reprint.size()), line, kWidth);
      rc = Print(ctx, dest, line, &counter, kind);
    }
    if (rc >= 0) {
      CONSOLE_TRACE_AT("*** PrnPostamble ***");
      rc = PrnPostamble(ctx, dest, &counter, kind);
    }
    if (rc >= 0) rc = PrnLfeed(ctx, int(OptBcdValue(print::kReceiptFeedLines)), dest, &counter);
    if (rc >= 0) rc = MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, kind);
    // Not tied to rc, so that the journal mask and transaction kind are cleared after a failed
    // print too.
    if (kind == 5) {
      ctx->uwTransKindMask = 0;
      ctx->ulTransKind = 0;
    }
    ctx->ubEmpStore = emp_store;
  }
  ctx->ubPrnState = 1;
  // Left at 1 on return; PrintJournalItems restores the value it saved before calling.
  ctx->ubRepState = 1;
  return rc < 0 ? rc : 0;
}

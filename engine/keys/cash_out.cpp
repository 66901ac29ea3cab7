/*
 * Handles the keys that move money outside of sales, plus the kitchen period switch. Each money
 * handler refuses bad input first, then posts to the financial, employee and drawer totals, and
 * then prints or opens the drawer. A cash-out runs as a transaction of its own when the register
 * is in ST_READY, otherwise as one more line of the current sale. Deposits need an open guest
 * check, and they raise both the check's and the sale's deposit amounts. A tip declaration keeps
 * its employee in the tender print block, where the next declaration finds it.
 */
#include "engine/keys/cash_out.h"

#include <cstdio>
#include <cstring>

#include "devices/eft_terminal.h"
#include "engine/checks/check_details.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/core/drawer.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/totals/report_post.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "engine/tender/tend_print.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcCashOut = 32, kFcTipDeclare = 19, kFcKpRoute = 248;
constexpr int kDescDeposit = 18;        // descriptor "DEPOSIT"
constexpr int kMaxKpPeriod = 4;
// Small enough for int32_t, so the later cast of a tip to a signed amount loses nothing.
constexpr uint32_t kMaxTip = 99999999;  // 8 digits

// One total has two positions, one posted with kCntlFin and the other with kCntlEmp, so a single
// call updates both.
struct cntl_ix {
  uint16_t fin, emp;
};
// kDrawer is a base, not a total of its own: AddDrawerTotal adds the drawer number to both
// positions, so drawer 1 posts to 136 and 95.
constexpr cntl_ix kCashInDrawer{102, 61}, kChequeInDrawer{103, 62}, kMisc16{120, 79}, kDrawer{135, 94},
    kTipTotal{147, 106}, kCashDeposit{182, 109}, kChequeDeposit{183, 110}, kChargeDeposit{184, 111};

// Reads the raw employee record rather than the signed-on employee, because a tip can be declared
// for somebody else.
int DrawerOfRecord(const uint8_t* rec) { return GetDrwNo(rec[47]); }

void AddDrawerTotal(remote_global* ctx, int drawer, int32_t amount) {
  AdCntl2Drw(ctx, 0, amount, uint16_t(kDrawer.fin + drawer), kCntlFin, uint16_t(kDrawer.emp + drawer), kCntlEmp, 0);
}

// Zero counts as one digit; 99999999 gives 8, the entry width asked for in the tip dialog.
int Digits(uint32_t n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

// A number of a dialog's answer, checked again here: the screen is outside input.
bool ParseNumber(const char* text, uint32_t min, uint32_t max, uint32_t* value) {
  // The 64-bit accumulator is compared with max after each digit, so a long string is refused
  // before the value can wrap. Leading zeros pass: "007" gives 7. An empty text or any non-digit
  // is refused, and *value is written only on success.
  uint64_t v = 0;
  if (text[0] == '\0') return false;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + uint64_t(*p - '0');
    if (v > max) return false;
  }
  if (v < min) return false;
  *value = uint32_t(v);
  return true;
}

}  // namespace

int ChkAmountInput(key_event* ev, int32_t* amount) {
  uint8_t sizes[2];
  if (int rc = ChkInput(ev, sizes, amount, 0); rc < 0) return rc;
  // The point can show up as an event flag or as a character in the digits; either one makes the
  // decimals count. Without a point the number of decimals is not tested.
  const bool point = (ev->ubFlags & kKeyEvDecimalPoint) || std::strchr(ev->acDigits, '.') != nullptr;
  if (point && sizes[1] != Opt(smode::kDecimalPosition)) return kErrBadValue;
  return 0;
}

void MakeCashOutText(const char* label, int32_t amount, char out[kCashOutTextSize]) {
  char digits[16], value[20] = {};
  std::snprintf(digits, sizeof digits, "%d", amount);
  PutDecimal(digits, value, sizeof value, kDecSystem);
  // The longest text is 16 label characters, 2 blanks and 19 of value, 37 in all, which fits the
  // 41-byte buffer with its terminator.
  std::snprintf(out, kCashOutTextSize, "%.16s  %s", label, value);
}

// Works in two layouts. An amount of up to 7 characters gets the fixed columns, 8 for the label
// and 7 right-justified for the amount; a longer one takes columns from the label.
void MakeDepositLine(const char* label, const char* amount, char out[kDepositLineLen + 1]) {
  constexpr int kLabelW = 8, kAmountW = kDepositLineLen - kLabelW;
  // Capping the length at 15 keeps the label width computed below from going negative.
  const int n = int(strnlen(amount, kDepositLineLen));
  if (n <= kAmountW) {
    // The amount fits its columns (n <= kAmountW): nothing is cut.
    if (std::snprintf(out, kDepositLineLen + 1, "%-*.*s%*s", kLabelW, kLabelW, label, kAmountW, amount) < 0)
      out[0] = '\0';
    return;
  }
  // A 9-character amount leaves 6 columns for the label; a 15-character one leaves none, and the
  // zero precision then prints no label at all.
  const int w = kDepositLineLen - n;
  std::snprintf(out, kDepositLineLen + 1, "%-*.*s%.*s", w, w, label, n, amount);
}

int AddCashout(remote_global* ctx, int32_t amount) {
  itemz_rec rec{};
  rec.ubType = ITM_FUNC;
  rec.ubFlag4 = kItm4Master;
  if (ctx->ubVoidMode) rec.ubFlag3 = kItm3VoidMode;
  // The function item lies over the same storage as the generic record, so the type and flags set
  // through rec and the fields set through f end up in one item.
  auto* f = reinterpret_cast<itm_func*>(&rec);
  f->uwCode = kFcCashOut;
  f->slAmount = amount;
  f->aubRsv36[1] = ctx->ubLastMainGroup;  // byte 37: the current item group
  return Itemz2Buffer(ctx, &rec, kInsAppend, nullptr);
}

// Each refusal, including a failed card request or a full item table, comes before the drawer and
// cash totals are posted. The running total is raised early, so both failure paths take the amount
// off again.
int RegFuncCashOut(remote_global* ctx, key_event* ev) {
  int32_t amount = 0;
  if (int rc = ChkAmountInput(ev, &amount); rc < 0) return rc;
  if (amount == 0) return kErrWrongValue;
  const bool alone = ctx->ubState == ST_READY;
  const func_key key = ReadFuncKey(kFcCashOut);
  // Cash outs of one sale add up: a sum past the 32-bit range is refused whole.
  if (!alone && int64_t(ctx->slCashOutTotal) + amount > INT32_MAX) return kErrRangeOver;

  ctx->ulTendFlags &= ~(kTfCardState1 | kTfCardState2);
  if (alone) ctx->slCashOutTotal = 0;
  ctx->slCashOutTotal += amount;
  char name[kFuncNameLen + 1], text[kCashOutTextSize];
  ReadFuncKeyName16(kFcCashOut, name);
  MakeCashOutText(name, amount, text);
  DspNotification(ctx, text);
  if (alone) {
    // The line is the transaction's only one: the item redraw keeps off it.
    ctx->ubDispOffKey = 1;
    MngDisplayRegString(ctx, -1, text, 0);
    // The count is stored unsigned, so a negative result of GetItemCount is turned into 0 first.
    ctx->uwLastRedrawCnt = uint16_t(GetItemCount(ctx) > 0 ? GetItemCount(ctx) : 0);
    if (FkOn(key, fk::cashout::kConnectEft)) {
      if (int rc = GoodCardInfo(ctx, kFcCashOut, amount, amount); rc < 0) {
        ctx->slCashOutTotal -= amount;
        return rc;
      }
    }
  } else if (int rc = AddCashout(ctx, amount); rc < 0) {
    ctx->slCashOutTotal -= amount;
    return rc;
  }

  const int d = EmployeeDrawer(ctx);
  // Cash leaves the drawer, so the drawer total and the cash-in-drawer total both go down by the
  // same amount.
  AddDrawerTotal(ctx, d, -amount);
  AdCntl2(ctx, 1, -amount, kCashInDrawer.fin, kCntlFin, kCashInDrawer.emp, kCntlEmp, 0);
  // Inside a sale the work ends here; the report, receipt, journal and drawer opening below belong
  // to a lone cash-out.
  if (!alone) return 0;

  // The money is already booked, so a report error is shown and the transaction still runs to its
  // end.
  if (int rc = ReportUpdate(ctx, 0, 0, 0, 1, 0); rc < 0) DispRegErr(ctx, rc);
  ClrRegVariables(ctx, 0, ev);
  IncConsNo(ctx);
  static uint8_t scratch[64];
  // The receipt flag is forced on for this one receipt, and its earlier value is put back
  // afterwards.
  const uint32_t due = ctx->ulTendFlags & kTfReceiptDue;
  ctx->ulTendFlags |= kTfReceiptDue;
  ev->swSubCode = kSubCodeHeader;
  IssueRcpt(ctx, scratch, ev, 1);
  ctx->ulTendFlags = (ctx->ulTendFlags & ~kTfReceiptDue) | due;
  ev->swSubCode = kSubCodeEj;
  PrintJournalItems(ctx, ev, 1);
  OpenDrawer(ctx, 0, d);
  // ChkClkPop reads this flag when it decides whether a finished sale should sign the employee
  // off.
  ctx->ubSaleEnd = 1;
  return 0;
}

int RegFuncDeposit(remote_global* ctx, key_event*) {
  if (!ctx->ubChkOpen1) return kErrOnlyInCheck;
  if (!IsDeposit(ctx)) return kErrWrongSequence;
  int32_t amounts[3] = {};
  // An abandoned dialog is not an error: it returns 0 with nothing changed.
  if (GetDeposit(amounts) < 0) return 0;
  auto* head = reinterpret_cast<check_head*>(ctx->pubPbal);
  int32_t deposits[3] = {};
  // Without a check header the check's deposits count as zero and are not written back.
  if (head) std::memcpy(deposits, head->aslDeposit, sizeof deposits);
  // Screen amounts are outside input: totals that leave the 32-bit range are refused whole.
  int64_t sum = 0;
  for (int m = 0; m < 3; ++m) {
    sum += amounts[m];
    const int64_t on_check = int64_t(deposits[m]) + amounts[m];
    const int64_t in_sale = int64_t(ctx->aslDeposit[m]) + amounts[m];
    if (on_check > INT32_MAX || on_check < INT32_MIN || in_sale > INT32_MAX || in_sale < INT32_MIN) return kErrRangeOver;
  }
  if (sum > INT32_MAX || sum < INT32_MIN) return kErrRangeOver;
  // Room for every deposit line before anything is booked.
  itemz_tbl* t = ctx->pxItemzTbl;
  // One line per non-zero amount: 500, 0 and 200 need two free places.
  const int needed = (amounts[0] != 0) + (amounts[1] != 0) + (amounts[2] != 0);
  if (t && t->count + needed > t->capacity) return kErrBufferFull;

  for (int m = 0; m < 3; ++m) {
    deposits[m] += amounts[m];
    ctx->aslDeposit[m] += amounts[m];
  }
  if (head) std::memcpy(head->aslDeposit, deposits, sizeof deposits);
  const int d = EmployeeDrawer(ctx);
  AddDrawerTotal(ctx, d, int32_t(sum));
  // Tests each amount, not the sum, so amounts that cancel out still open the drawer.
  if (amounts[0] || amounts[1] || amounts[2]) OpenDrawer(ctx, 0, d);

  // These three tables run in parallel with amounts[]; index m must mean the same medium in all of
  // them.
  constexpr int media[3] = {kFcCash, kFcCheque, kFcMiscTend1 + 15};
  constexpr cntl_ix drawer[3] = {kCashInDrawer, kChequeInDrawer, kMisc16};
  constexpr cntl_ix deposit[3] = {kCashDeposit, kChequeDeposit, kChargeDeposit};
  // Taken before the deposit lines are added and put back after them, so the lines leave the
  // table's resume value as it was.
  const uint16_t resume = t ? t->resume : 0;
  bool written = false;
  char word[kDescriptorSize] = {};
  GetDescriptors(kTblDesc, kDescDeposit, word);
  for (int m = 0; m < 3; ++m) {
    const int32_t a = amounts[m];
    if (a == 0) continue;
    char name[kFuncNameLen + 1], label[kFuncNameLen + kDescriptorSize + 2], value[48], line[kDepositLineLen + 1];
    ReadFuncKeyName16(media[m], name);
    std::snprintf(label, sizeof label, "%s %s", name, word);
    MakeAmtSym(a, value, sizeof value, 0, kDecSystem);
    MakeDepositLine(label, value, line);
    // The deposit is booked: a line the guest check refuses is shown, the money stays.
    if (int rc = RegFuncAlphaSub(ctx, line, 2, 0); rc < 0) DispRegErr(ctx, rc);
    else written = true;
    AdCntl2(ctx, m == 0 ? 0 : 1, a, drawer[m].fin, kCntlFin, drawer[m].emp, kCntlEmp, 0);
    // Each deposit is posted twice with opposite signs: a cash deposit of 500 adds 500 at 102/61
    // and takes 500 off at 182/109.
    AdCntl2(ctx, 1, -a, deposit[m].fin, kCntlFin, deposit[m].emp, kCntlEmp, 0);
  }
  if (written && t) t->resume = resume;
  return 0;
}

int RegFuncTipDecPaid(remote_global* ctx, key_event* ev) {
  ctx->slTipDeclared = 0;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, kFcTipDeclare, &limit, 2); rc < 0) return rc;
  const func_key key = ReadFuncKey(kFcTipDeclare);
  // Replaces the limit returned by ChkFuncStatus with the amount programmed on the key; zero means
  // no limit.
  if (BcdChg(UL, key.aubAmount, 4, &limit, 4) != 0) return kErrBadValue;

  // The employee of the last declaration is offered again.
  const tend_prn_blk* last = TendPrnBlk(ctx);
  // Must be read before ClrTendPrn. The low byte holds the transaction kind and the next byte the
  // subtype, as written at the end of this function.
  const uint32_t last_kind = uint32_t(last->aslHead2[kTp2WordKind]);
  const int32_t last_emp =
      ((last_kind & 0xFF) == kTransKindEtc && ((last_kind >> 8) & kEtcTipDecl)) ? last->aslHead2[kTp2WordEmp] : 0;
  ClrTendPrn(ctx);
  tend_prn_blk* tp = TendPrnBlk(ctx);
  char texts[4][kPrnLineSize];
  MkTipDecMsg(ctx, texts, tp);

  const alloc_para* alloc = MemAllocRec();
  const uint32_t employees = alloc ? alloc->uwEmployees : 0;
  if (employees == 0) return kErrNoData;
  char answer[16] = {}, initial[16] = {};
  if (last_emp > 0 && uint32_t(last_emp) <= employees) std::snprintf(initial, sizeof initial, "%d", last_emp);
  std::snprintf(answer, sizeof answer, "%s", initial);
  if (int rc = GetNumInput(texts[2], answer, sizeof answer, initial, 1, employees, Digits(employees), 0, 0, 0, 0);
      rc < 0)
    return rc;
  uint32_t emp = 0;
  if (!ParseNumber(answer, 1, employees, &emp)) return kErrRangeOver;
  uint8_t rec[kEmpRecSize] = {};
  // Employee numbers start at 1 and file records at 0, so employee 1 is record 0.
  if (int rc = GetFileRec(F_CASHIER, uint16_t(emp - 1), 1, rec); rc < 0) return rc;
  const int d = DrawerOfRecord(rec);
  tp->aslHead2[kTp2WordEmp] = int32_t(emp);

  uint32_t tip = 0;
  for (;;) {
    char zero[] = "0";
    std::snprintf(answer, sizeof answer, "0");
    if (int rc = GetNumInput(texts[3], answer, sizeof answer, zero, 0, kMaxTip, Digits(kMaxTip), 0, 0, 0, 0); rc < 0)
      return rc;
    if (!ParseNumber(answer, 0, kMaxTip, &tip)) {
      DispErr(ctx, kErrRangeOver);
      continue;
    }
    // With a limit of 5000, 5000 is accepted and 5001 is asked for again.
    if (limit != 0 && tip > limit) {
      DispErr(ctx, kErrHaloOver);
      continue;
    }
    break;
  }
  const int32_t t = int32_t(tip);
  ctx->slTipDeclared = t;
  tp->aslHead2[kTp2WordAmount] = t;
  // The texts are made again now that employee and amount are both in the block, because the
  // question below shows them.
  MkTipDecMsg(ctx, texts, tp);
  char question[2 * kPrnLineSize + 1];
  std::snprintf(question, sizeof question, "%s\n%s", texts[2], texts[3]);
  uint8_t yes = 0;
  if (AreUSureWithMsg(question, 0, &yes, 0) < 0 || yes != 1) return 0;

  // A declared tip of zero posts no totals but still gets its receipt.
  if (t != 0) {
    AdCntl2(ctx, 1, t, kTipTotal.fin, kCntlFin, kTipTotal.emp, kCntlEmp, 0);
    // Tips paid out of the drawer leave its cash and its drawer total together.
    if (FkOn(key, fk::tipdeclare::kFromCash)) {
      AdCntl2(ctx, 0, -t, kCashInDrawer.fin, kCntlFin, kCashInDrawer.emp, kCntlEmp, 0);
      AddDrawerTotal(ctx, d, -t);
    }
  }
  SaveRegPrnVars(ctx, ev, 0, 0, 0, 0);
  if (int rc = ReportUpdate(ctx, 0, 0, 0, 1, uint16_t(emp)); rc < 0) DispRegErr(ctx, rc);
  ClrRegVariables(ctx, 0, ev);
  char name[kFuncNameLen + 1];
  ReadFuncKeyName16(kFcTipDeclare, name);
  MakeValidMsg(name, int(strnlen(name, kFuncNameLen)), t);
  xValBuf.ubKind = 19;
  IncConsNo(ctx);
  // Written once the declaration is booked; this is the mark that lets the next declaration offer
  // the same employee.
  tp->aslHead2[kTp2WordKind] = int32_t(kTransKindEtc | (kEtcTipDecl << 8));
  ctx->ubSaleEnd = 1;
  ctx->ulTendFlags |= kTfReceiptDue;
  ev->swSubCode = kSubCodeHeader;
  static uint8_t scratch[64];
  IssueRcpt(ctx, scratch, ev, kTransKindEtc);
  ChkValidStatus(kFcTipDeclare, 2, 1);
  return 0;
}

int RegFuncKPRoute(remote_global* ctx, key_event* ev) {
  const func_key key = ReadFuncKey(kFcKpRoute);
  if (FkOn(key, fk::kprouting::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  uint8_t sizes[2];
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, 0); rc < 0) return rc;
  if (sizes[1] != 0 || (ev->ubFlags & kKeyEvDecimalPoint)) return kErrBadValue;
  if (value > kMaxKpPeriod) return kErrRangeOver;
  ctx->ubKpPeriod = uint8_t(value);
  // A keyed 0 leaves the choice to SetETDKpPeriod, which runs after the store; 1 to 4 stand as
  // keyed.
  if (value == 0) SetETDKpPeriod(ctx);
  return 0;
}

int RegFuncCashWDraw(remote_global*, key_event*) { return 0; }

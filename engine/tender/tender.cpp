#include "devices/eft_terminal.h"
#include "devices/print_hold.h"
#include "devices/serial_port.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_details.h"
#include "engine/checks/check_print.h"
#include "engine/checks/check_split.h"
#include "engine/core/authority.h"
#include "engine/core/drawer.h"
#include "engine/sale/levels.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/tender/tender.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/checks/check_lines.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/key_serve.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/sale/split_pay.h"
#include "engine/sale/item_names.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/tender/currency.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/totals/report_kinds.h"
#include "engine/totals/report_post.h"
#include "engine/totals/sale_post.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "platform/kernel.h"
#include "platform/pwfail.h"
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
#include "store/semaphores.h"
#include "store/shell_state.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

uint8_t ubAutoCash = 0;

namespace {

constexpr uint16_t kTraceTender = 0x2702;

const uint8_t* Bytes(const tax_blk* b) { return reinterpret_cast<const uint8_t*>(b); }

bool IsMisc(int k) { return k >= kFcMiscTend1 && k < kFcMiscTend1 + 16; }
bool IsStore(int k) { return k >= kFcStoreChk1 && k <= kFcStoreChk4; }
bool IsMedium(int k) { return k == kFcCash || k == kFcCheque || k == kFcFoodStamp || IsMisc(k); }
bool IsEmployeeKey(int k) { return k >= 40 && k <= 50; }
bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }
bool PaySeat(const remote_global* ctx) { return ctx->ulTendFlags & kTfPaySeat; }

void ReleaseRpup() { Mysm_v(EngineSemId(SEM_RPUP)); }

// "CASH-IN-DRAWER" of the level-1 financial totals in the SRAM.
int32_t CashInDrawer() {
  const alloc_para* a = MemAllocRec();
  const uint8_t* file = FileAddr(F_FIN1);
  if (a == nullptr || file == nullptr || paxFileTab[F_FIN1].max <= 102) return 0;
  const int n = CountSize(*a), c = CounterSize(*a);
  int32_t v = 0;
  if (BcdChg(FL, file + size_t(102) * paxFileTab[F_FIN1].size + n, uint16_t(c - n), &v, 4) != 0) return 0;
  return v;
}

// Key K's rounding option.
bool RoundsOnKey(int k) {
  if (k == kFcCash) return Opt(gen::kActivateRoundingOnCash);
  if (k == kFcCheque) return Opt(gen::kActivateRoundingOnCheck);
  if (IsMisc(k)) return Opt(gen::kActivateRoundingOnMiscTend);
  return false;
}

// The key's 16-character descriptor.
// What one tender works with, between its checks and its posting.
struct tender_work {
  int key = 0;
  int32_t deposit = 0;     // D
  int32_t amount = 0;      // keyed amount (+ deposit)
  bool keyed = false;      // digits keyed or a deposit
  int32_t due = 0;         // amount due
  int32_t unrounded = 0;   // amount due before the cash rounding
  int32_t round_diff = 0;  // rounding taken from the amount due, posted with the tender
  int32_t applied = 0;
  int32_t balance = 0;
  int32_t change = 0;
  int first_new = 0;  // F: the open check's line count; a combined sale posts only those lines
  int conv = 0;       // conversion number of a CURR.CONV key pressed before
  int32_t home = 0;   // home amount of a foreign tender
  bool part = false;  // the tender leaves a balance
};

// The amount tendered as the receipt shows it: the amount keyed, or the
// amount due of an exact tender.
int32_t Tendered(const tender_work& w) {
  if (!w.keyed) return w.applied;
  return w.conv ? w.home : w.amount;
}

// Room for the entries a payer's closing tender adds during a split
// payment. The payer is not turned away: a full list is reported and
// emptied (the earlier payers' tenders are posted and printed already), and
// the tender goes on. Called once nothing can refuse the tender any more.
void MakeEntryRoom(remote_global* ctx, int needed) {
  tend_prn_blk* tp = TendPrnBlk(ctx);
  if (tp->ubTendCnt + needed <= kTendEntries) return;
  DispRegErr(ctx, kErrBufferFull);
  tp->ubTendCnt = 0;
  tp->ubTendPrinted = 0;
}

void AddEntry(remote_global* ctx, int32_t due_before, int32_t tendered, uint16_t key, const tender_work& w) {
  if (TendPrnBlk(ctx)->ubTendCnt >= kTendEntries) return;
  tend_entry e{};
  e.slDueBefore = due_before;
  e.slTendered = tendered;
  e.uwKey = key;
  if (w.conv && key != kTendChangeEntry) {
    e.slTendered = w.home;
    e.aslForeign[0] = w.amount;
    e.aslForeign[1] = ctx->slForeignDue;
    e.ubConvKey = uint8_t(25 + w.conv);
  }
  e.ubSeat = PaySeat(ctx) ? uint8_t(ctx->ubCurrentSeat + 1) : 0;
  std::memcpy(TendEntries(ctx) + TendPrnBlk(ctx)->ubTendCnt, &e, sizeof e);
  ++TendPrnBlk(ctx)->ubTendCnt;
}

// Payers after this one, seats still to pay among them: the tender goes
// into the entry list so that this payer's receipt has its tender.
bool MoreSplitPayers(const remote_global* ctx) {
  return ctx->ubSplitCnt != 0 && ctx->ubSplitIdx + 1 < ctx->ubSplitCnt;
}

// The checks of the key before the amount due: a guest check printed first
// where the option asks, the clerk's drawer, a deposit's manager, a
// compulsory guest check, who may pay the open check, the keys split payers
// may use, held items and eat-in, a pending misc tender or print key; then
// the keyed amount and the tray subtotal.
int CheckKey(remote_global* ctx, key_event* ev, tender_work& w) {
  const int k = w.key;
  ctx->uwLastCode = uint16_t(k);
  if (ctx->ubTendStep != 1) std::memset(ctx->auwTendWork, 0, sizeof ctx->auwTendWork);
  // The first tender of a sale: the marks of the last sale's tenders go.
  if (ctx->ubTendStep != 1 && ctx->ubSplitIdx == 0) ctx->ulTendFlags &= ~(kTfPartPaid | kTfChangeGiven);
  if (CheckOpen(ctx))
    ctx->ulTransKind |= 0x1000;
  else if (ctx->ubClkChkOpen && !IsMedium(k))
    ctx->ulTransKind |= 0x2000;

  if (IsMedium(k)) {
    if (CheckOpen(ctx) && Opt(track::kPrintCheckBeforeTender) && OpenCheckPrints(ctx) == 0) return kErrPrintCheckFirst;
    if (int rc = ChkClerkDrw(ctx); rc < 0) return rc;
    if (IsDeposit(ctx)) {
      if (!IsManager(ctx, 1)) return kErrCancelled;
      if (CheckOpen(ctx)) w.deposit = ctx->aslDeposit[0] + ctx->aslDeposit[1] + ctx->aslDeposit[2];
    }
  }
  if (FkOn(ReadFuncKey(kFcPBal), fk::pbal::kCompulsory) && !CheckOpen(ctx)) return kErrPreviousBalanceRequired;
  if (CheckOpen(ctx) && !IsStore(k)) {
    const bool any = ctx->aubAuth[kAuthPermBase + 1] & 0x02;
    const bool own = (ctx->aubAuth[kAuthPermBase + 0] & 0x80) && OpenCheckEmployee(ctx) == ctx->swEmpNo;
    if (!any && !own) return kErrInvalidAuthority;
  }
  if (ctx->ubSplitCnt != 0) {
    const bool allowed = k == kFcCash || k == kFcCheque || IsMisc(k) || (PaySeat(ctx) && IsStore(k));
    if (!allowed) return kErrThisKeyNotAllowed;
  }
  if (!ubAutoCash && !IsStore(k)) {
    if (CntHoldItem(ctx) > 0) {
      uint8_t yes = 0;
      if (int rc = AreUSure(ctx, 234, 0, &yes, 0); rc < 0) return rc;
      if (!yes) return kErrCancelled;
    }
    if (Opt(gen::kEnforceEatInBeforeTender) && ctx->xTransOpt.ubDestination == 0 && CheckPxgpMatch(ctx, 0)) return kErrEatInTakeOut;
  }
  if (ctx->ubMiscTendReq && !IsMisc(k)) return kErrMiscTendRequired;
  if (ctx->ulTendFlags & kTfPrintKeyReq) return kErrPrintKeyRequired;

  uint8_t sizes[2] = {};
  int32_t amount = 0;
  if (int rc = ChkInput(ev, sizes, &amount, 0); rc < 0) return rc;
  w.keyed = sizes[0] != 0 && amount != 0;
  if (ctx->slEftExtra != 0) {
    amount = 0;
    w.keyed = false;
  }
  ctx->ulTendFlags &= ~(kTfCardState1 | kTfCardState2);
  if (ctx->slEftExtra != 0 && !IsMisc(k)) return kErrWrongSequence;
  w.amount = amount + w.deposit;
  if (w.deposit != 0) w.keyed = true;
  if (ev->ubFlags & kKeyEvDecimalPoint) return kErrBadValue;

  if (ctx->ulTendFlags & kTfTraySubtotal) {
    if (ctx->ubTendStep != 1 && ctx->ubTendStep != 3) return kErrTraySubtotalRequired;
  } else if (FkOn(ReadFuncKey(kFcTraySubtl), fk::traysub::kBeforeTender) && ctx->ubTendStep != 1) {
    return kErrTraySubtotalRequired;
  }
  ctx->ulTendFlags &= ~kTfChequeTendered;
  return 0;
}

// The amount due (this payer's, or the sale's with its taxes) and the
// manager a negative or zero sale needs, the first line to post, and the
// rounding of a cash, cheque or misc tender.
int AmountDue(remote_global* ctx, tax_blk* taxBlock, key_event* ev, tender_work& w) {
  const int k = w.key;
  if (ctx->ubTendStep == 1) {
    ctx->ulTendFlags |= kTfPartPaid;
    w.due = ctx->ubSplitCnt != 0 ? ctx->aslSplitAmt[0] : ctx->slAmountDue;
  } else {
    if (!ctx->ubVoidMode) MkCreditTax(ctx, taxBlock);
    if (ctx->ubSplitCnt != 0 && IsMedium(k)) {
      w.due = ctx->aslSplitAmt[0];
    } else {
      tax_able taxable{};
      if (int rc = GetTendAmount(ctx, taxBlock, &taxable, k); rc < 0) return rc;
      w.due = taxable.slTotal + taxBlock->aslTax[1][kTaxCount];
      if (IsDeposit(ctx)) w.due -= w.deposit;
    }
    if (!ctx->ubVoidMode) {
      if (w.keyed && w.due < 0 && k != kFcFoodStamp) return kErrWrongSequence;
      if (w.due < 0)
        ctx->ulTendFlags |= kTfNegativeDue;
      else
        ctx->ulTendFlags &= ~kTfNegativeDue;
      const bool needs = (w.due < 0 && Opt(gen::kMgrNegativeTender)) || (w.due == 0 && Opt(gen::kMgrZeroSales));
      if (needs && !IsManager(ctx, 1)) return kErrManagerRequired;
    }
    ctx->slSaleTotal = w.due;
    ctx->slFsChange = 0;
  }
  const int f = CheckPrep(ctx, ev);
  if (f < 0) return f;
  w.first_new = f;
  w.unrounded = w.due;

  if (k == kFcCash || k == kFcCheque || IsMisc(k)) {
    ctx->ulTendFlags &= ~kTfPostTenderDone;
    ctx->slBeforeRound = w.due;
    if (RoundsOnKey(k)) {
      const int32_t rounded = TendRoundAmt(w.due);
      w.round_diff = w.due - rounded;
      w.due = rounded;
    }
  } else {
    ctx->slBeforeRound = 0;
  }
  ctx->slDueBefore = w.due;
  return 0;
}

// The home amount of a tender keyed in a foreign currency, converted
// back the way the currency key converted the amount due.
int ForeignAmount(remote_global* ctx, tender_work& w) {
  w.conv = ctx->ubConvNo;
  if (w.conv < 1 || w.conv > 5) {
    w.conv = 0;
    return 0;
  }
  const func_key cv = ReadFuncKey(kFcCurrConv1 + w.conv - 1);
  // The foreign due the key showed is renewed from what this tender owes:
  // an item rung after the key must not be settled by the older figure.
  int32_t foreign_due = 0;
  if (int rc = Total2Forn25(ctx, w.unrounded, w.conv, &foreign_due); rc < 0) return rc;
  ctx->slForeignDue = foreign_due;
  if (ctx->slForeignDue == w.amount) {
    w.home = w.due;
  } else if (int rc = Foreign2Home(w.amount, w.conv, &w.home); rc < 0) {
    return rc;
  }
  ctx->slForeignTend = w.amount;
  ctx->slHomeTend = w.home;
  int32_t excess = w.amount - ctx->slForeignDue;
  if (ctx->ubVoidMode) excess = -excess;
  ctx->slForeignChange = excess > 0 ? excess : 0;
  ctx->ubConvDrawer = FkRaw(cv, fk::conv::kLinkedDrawer);
  if (FkOn(cv, fk::conv::kChangeInForeign))
    ctx->ubConvFlags |= kConvChangeForeign;
  else
    ctx->ubConvFlags &= uint8_t(~kConvChangeForeign);
  return 0;
}

// A tender is done with its currency: the next sale starts without the
// currency key, its change, its home amount and its drawer. The foreign
// amounts due and tendered stay for the display of the finished tender;
// the currency key sets them anew.
void EndForeign(remote_global* ctx) {
  ctx->ubConvNo = 0;
  ctx->slHomeTend = 0;
  ctx->slForeignChange = 0;
  ctx->ubConvDrawer = 0;
  ctx->ubConvFlags = 0;
}

bool EftConnected(int k) { return IsMisc(k) && FkOn(ReadFuncKey(k), fk::misc::kConnectEft); }

// The card payment of a tender whose key is connected to the card terminal
// (an exact, a part or a full payment): 0, or the terminal's refusal.
// A TELEPAS III terminal is driven through its payment driver with the
// key's EFT transaction key, any other through the authorisation exchange.
int CardPayment(remote_global* ctx, int k, int32_t due, int32_t amount, int32_t keyed) {
  if (!EftConnected(k)) return 0;
  const int port = GetDevice(kDevEft, 0);
  if (port <= 0) return 0;
  if (GetDeviceType(port) == kEftTelepas) {
    unsigned char type = 0;
    return EFTInfo(ctx, uint8_t(FkOpt(ReadFuncKey(k), fk::misc::kEftKey)), due, keyed, &type);
  }
  return GoodCardInfo(ctx, short(k), due, amount);
}

// The head of the last tender print block: part payment and balance,
// change and its currency, the kind of tender and the amount applied.
void FillTendPrnHead(remote_global* ctx, const tender_work& w) {
  tend_prn_blk* tp = TendPrnBlk(ctx);
  std::memset(tp->aslHead, 0, sizeof tp->aslHead);
  std::memset(tp->aslHead2, 0, sizeof tp->aslHead2);
  uint8_t flags[4] = {};
  if (w.part) {
    flags[0] |= kTpPartial;
    tp->aslHead[kTpWordBalance] = w.balance;
  }
  // A tender in a foreign currency that pays the sale names its currency,
  // with change or without: the receipt prints it as that currency.
  if (w.conv && (w.change != 0 || !w.part)) {
    if (w.conv == 1)
      flags[0] |= kTpConv1;
    else
      flags[1] |= uint8_t(0x01 << (w.conv - 2));
    flags[1] |= kTpConvUsed;
  }
  if (w.change != 0) {
    flags[0] |= kTpChange;
    tp->aslHead[kTpWordChange] = (w.conv && (ctx->ubConvFlags & kConvChangeForeign)) ? ctx->slForeignChange : w.change;
  }
  if (w.key == kFcCash)
    flags[0] |= kTpCash;
  else if (w.key == kFcCheque)
    flags[0] |= kTpCheque;
  else if (IsMisc(w.key))
    flags[0] |= kTpMisc;
  std::memcpy(&tp->aslHead[0], flags, 4);
  tp->aslHead[kTpWordTendered] = w.applied;
}

// The validation text: before the drawer, the sale total (when validation
// prints the total); after it, the amount applied under the name of the
// tender or of the currency.
void ValidationText(remote_global* ctx, const tender_work& w, bool before_drawer) {
  char desc[kFuncNameLen + 1];
  if (before_drawer) {
    if (!Opt(valid::kValidationAmtTotal)) return;
    if (w.key == kFcCheque) {
      ReadFuncKeyName16(kFcCheque, desc);
      MakeValidMsg(desc, kFuncNameLen, ctx->slSaleTotal);
    } else {
      char total[kDescriptorSize] = {};
      GetDescriptors(kTblDispMsg, 9, total);
      MakeValidMsg(total, 6, ctx->slSaleTotal);
    }
    xValBuf.ubKind = kValKindTender;
    return;
  }
  if (Opt(valid::kValidationAmtTotal)) return;
  if (w.conv && ctx->ubConvDrawer == 0) {
    char home[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, 146, home);
    MakeValidMsg(home, 13, w.applied);
  } else if (w.conv) {
    ReadFuncKeyName16(kFcCurrConv1 + w.conv - 1, desc);
    MakeValidMsg(desc, kFuncNameLen, w.applied);
  } else {
    const bool cheque = Opt(valid::kCheckValidAmtTotal) && w.change != 0;
    ReadFuncKeyName16(cheque ? kFcCheque : w.key, desc);
    MakeValidMsg(desc, kFuncNameLen, w.applied);
  }
  xValBuf.ubKind = kValKindTender;
}

// The drawers of a paid tender: the currency's drawer and the employee's,
// or the employee's held until the validation is printed.
void OpenTenderDrawers(remote_global* ctx, const tender_work& w) {
  if (w.due == 0) return;
  const int emp_drawer = EmployeeDrawer(ctx);
  if (w.conv && ctx->ubConvDrawer) {
    OpenDrawer(ctx, 0, ctx->ubConvDrawer);
    ctx->ubConvFlags |= kConvDrawerOpened;
    if (!(ctx->ubConvFlags & kConvChangeForeign)) OpenDrawer(ctx, w.key, emp_drawer);
  } else if (xValBuf.ubFlags & kValPending) {
    xValBuf.uwDrawerKey = uint16_t(w.key);
    xValBuf.ubFlags |= kValDrawerWait;
  } else {
    OpenDrawer(ctx, w.key, emp_drawer);
  }
}

// "SERVICE": what the sale added to its check since the check was last
// stored (the check's header as it was read still holds that amount). Not
// for combined checks, nor while the split-check screen divides the check.
void PostService(remote_global* ctx, int k) {
  if (ctx->pubPbal == nullptr || (ctx->xTransOpt.ubFlags & kTransOptCombined) || ctx->ubSplitScreen) return;
  const int32_t stored = reinterpret_cast<const check_head*>(ctx->pubPbal)->slTotal;
  if (stored == ctx->slSaleTotal) return;
  if (!PaySeat(ctx)) {
    AdCntl2(ctx, 1, ctx->slSaleTotal - stored, 146, kCntlFin, 105, kCntlEmp, 0);
    return;
  }
  // Payment by seat: a check never stored before; the check counts once,
  // with the last seat.
  if (stored != 0) return;
  const int32_t count = ctx->ubSplitCnt > 1 ? 0 : 1;
  if (!IsStore(k)) {
    AdCntl2(ctx, count, ctx->slSaleTotal, 146, kCntlFin, 105, kCntlEmp, 0);
  } else if (ctx->ubSplitCnt != 0) {
    AdCntl2(ctx, count, ctx->aslSplitAmt[0] + PendingTaxable(ctx)->slTotal, 146, kCntlFin, 105, kCntlEmp, 0);
  }
}

// The print kind of the receipt and journal: 97 stored combined checks,
// 99 a seat's payment, 98 the last split payer's automatic receipt, else 0.
int PrintKind(remote_global* ctx, int k) {
  const bool combined = ctx->xTransOpt.ubFlags & kTransOptCombined;
  int kind = 0;
  if (IsStore(k) && combined && ctx->xTransOpt.ubCombinedCnt)
    kind = 97;
  else if (PaySeat(ctx))
    kind = 99;
  else if (ctx->ubSplitCnt != 0 && ctx->ubSplitIdx + 1 == ctx->ubSplitCnt) {
    if (Opt(print::kRcptAutomatically))
      kind = 98;
    else
      TendPrnBlk(ctx)->ubTendPrinted = 0;
  }
  if (combined) ctx->ubCombinedRcpt = 1;
  return kind;
}

// The receipt, journal and electronic-journal copies of the closed sale.
void PrintSale(remote_global* ctx, key_event* ev, int k, int kind) {
  const bool split_items = IsSplChkItem(ctx, 0, ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0) != 0;
  const bool automatic = Opt(print::kRcptAutomatically);
  const bool clerk_emp = ctx->ubClkChkOpen && IsEmployeeKey(k);
  if (IsStore(k) && split_items) {
    PrintJournalItems(ctx, ev, 0);
    return;
  }
  if (IsStore(k)) {
    PrintJournalItems(ctx, ev, kind);
  } else if (!clerk_emp) {
    if (automatic) {
      static uint8_t scratch[64];
      IssueRcpt(ctx, scratch, ev, kind);
    } else {
      PrintJournalItems(ctx, ev, kind);
    }
  }
  ev->swSubCode = kSubCodeEj;
  PrintJournalItems(ctx, ev, 0);
}

// Takes the tender once the amount due is known: exact or with an amount
// (part payment, exact, change), then posts it, prints its block, opens the
// drawer and closes the sale, or hands over to the next split payer or seat.
int TakeTender(remote_global* ctx, tax_blk* taxBlock, key_event* ev, int reportArg, int lineCount, tender_work& w) {
  const int k = w.key;
  if (int rc = LockReportUpdate(ctx); rc < 0) return rc;
  auto fail = [](int rc) {
    ReleaseRpup();
    return rc;
  };

  const bool more_payers = MoreSplitPayers(ctx);
  if (!w.keyed) {
    // Exact tender: the amount due is paid as it stands.
    if (w.due > 0) {
      int rc = CheckTendAmt(ctx, k, 0, 0, Bytes(taxBlock), 0);
      if (rc == kErrAmountRequired && (ctx->ulTendFlags & kTfAutoCashMark) && k == kFcCash) rc = 0;
      if (rc < 0) return fail(rc);
    }
    if (int rc = CheckTendAmt(ctx, k, w.due, 2, Bytes(taxBlock), 0); rc < 0) return fail(rc);
    const int32_t paid = ctx->slEftExtra ? w.due + ctx->slEftExtra : w.due;
    if (int rc = CardPayment(ctx, k, w.due, paid, w.amount); rc < 0) {
      if (ctx->slEftExtra) RecoverEftRpt(ctx);
      return fail(rc);
    }
    GetTotal(ctx, taxBlock, 1);
    w.change = 0;
    w.applied = w.due;
    w.balance = 0;
    ctx->ubSaleEnd = 1;
    ctx->ubTendStep = 0;
    ctx->ubDispProgress = (PaySeat(ctx) && ctx->ubSplitCnt == 1) ? 2 : 1;
    EndForeign(ctx);
    if (more_payers) {
      MakeEntryRoom(ctx, 1);
      AddEntry(ctx, w.due, w.due, uint16_t(k), w);
    }
    MnmDone(ctx);
  } else {
    // Tender with an amount: a balance still owed, or the sale paid.
    const bool cheque_change_halo = k == kFcCheque && FkOn(ReadFuncKey(kFcCheque), fk::cheque::kHaloOnChange);
    if (!cheque_change_halo)
      if (int rc = CheckTendAmt(ctx, k, w.amount, 2, Bytes(taxBlock), 0); rc < 0) return fail(rc);
    if (ctx->ubVoidMode) w.amount = -w.amount;
    if (int rc = ForeignAmount(ctx, w); rc < 0) return fail(rc);
    int32_t tendered = w.conv ? w.home : w.amount;
    if (w.due < 0 && !ctx->ubVoidMode)
      w.balance = w.due + tendered;
    else
      w.balance = w.due - tendered;
    const bool owed = ctx->ubVoidMode ? w.balance < 0 : w.balance > 0;
    ctx->ulTendFlags &= ~kTfPartialTender;
    if (TendPrnBlk(ctx)->ubTendCnt == 0 && ctx->ubTendStep != 1) ctx->slRcptTotal = w.due;

    if (IsMisc(k) && !owed && w.balance != 0) {
      if (!FkOn(ReadFuncKey(k), fk::misc::kOverTender)) return fail(kErrOverTendNotAllowed);
      if (EftConnected(k)) {
        // The terminal pays the excess out: the tender itself counts the amount due.
        ctx->slEftExtra += -w.balance;
        tendered = w.due;
        w.balance = 0;
      }
    }
    if (owed) {
      // Under-tender: the part paid is kept as an entry and the balance
      // becomes the amount due.
      if (int rc = CheckTendAmt(ctx, k, 0, 1, Bytes(taxBlock), 0); rc < 0) return fail(rc);
      if (TendPrnBlk(ctx)->ubTendCnt >= kTendEntries) return fail(kErrNoMoreSplitTender);
      if (ctx->ubSplitCnt != 0) {
        const int left = kTendEntries - TendPrnBlk(ctx)->ubTendCnt;
        const int payers = ctx->ubSplitCnt - ctx->ubSplitIdx;
        if (PaySeat(ctx) ? left < ctx->ubSplitCnt : left <= payers) return fail(kErrNoMoreSplitTender);
      }
      if (int rc = CardPayment(ctx, k, w.due, w.amount, w.amount); rc < 0) return fail(rc);
      if (!PaySeat(ctx)) {
        ctx->slPrepaid += tendered;
        ctx->aslPrepaidTtl[0] += tendered;
        ctx->aslPrepaidTtl[1] += tendered;
      }
      ctx->ubTendStep = 1;
      ctx->slAmountDue = w.balance;
      if (ctx->ubSplitCnt != 0) ctx->aslSplitAmt[0] = w.balance;
      w.applied = tendered;
      w.change = 0;
      w.part = true;
      AddEntry(ctx, w.due, tendered, uint16_t(k), w);
    } else {
      // Exact or with change: the sale is paid.
      if (w.balance != 0) {
        if (cheque_change_halo)
          if (int rc = CheckTendAmt(ctx, k, -w.balance, 2, Bytes(taxBlock), 1); rc < 0) return fail(rc);
        if (int rc = CardPayment(ctx, k, w.due, w.amount + ctx->slEftExtra, w.amount); rc < 0) return fail(rc);
        w.applied = w.due;
        w.change = -w.balance;
        ctx->ulTendFlags |= kTfChangeGiven;
      } else {
        if (int rc = CardPayment(ctx, k, w.due, tendered + ctx->slEftExtra, w.amount); rc < 0) return fail(rc);
        w.applied = tendered;
        w.change = 0;
      }
      GetTotal(ctx, taxBlock, 1);
      ctx->ubSaleEnd = 1;
      ctx->ubTendStep = 0;
      if (more_payers) {
        MakeEntryRoom(ctx, w.change != 0 ? 2 : 1);
        AddEntry(ctx, w.due, tendered, uint16_t(k), w);
        if (w.change != 0) {
          tender_work plain{};
          AddEntry(ctx, 0, w.change, kTendChangeEntry, plain);
        }
      } else {
        MnmDone(ctx);
      }
      if (w.change == 0 && ctx->slEftExtra > 0) {
        const int drw = EmployeeDrawer(ctx);  // as the sale's counters: drawers 4..7 keep no totals
        AdCntl2Drw(ctx, 1, ctx->slEftExtra, uint16_t(135 + drw), kCntlFin, uint16_t(94 + drw), kCntlEmp, 0);
        AdCntl2(ctx, 1, ctx->slEftExtra, 102, kCntlFin, 61, kCntlEmp, 0);
      }
    }
  }

  // Every check that can refuse the tender has run before anything below is
  // posted or deleted; a refusal from here on is taken back by the caller.
  if (w.round_diff != 0) {
    if (Opt(print::kPrintRoundingAmount)) ctx->slRoundSum += w.round_diff;
    AdCntl2(ctx, 1, w.round_diff, 168, kCntlFin, 107, kCntlEmp, 0);
  }
  // What other tenders paid comes off the food-stamp eligible amount.
  if (k != kFcFoodStamp && ctx->slFsEligible > 0) {
    ctx->slFsEligible -= w.applied;
    if (ctx->slFsEligible < 0) ctx->slFsEligible = 0;
  }
  // The sale's counters.
  if (int rc = MemUpdate(ctx, w.applied, w.balance, w.change, w.deposit, k, 0); rc < 0) return fail(rc);
  if (ctx->ubSaleEnd || w.change != 0) {
    if (!IsStore(k))
      if (int rc = UpCpnTransInStationRpt(ctx); rc < 0) return fail(rc);
  }
  if (ctx->ubClkChkOpen)
    if (int rc = ClkIntRenew(ctx, k); rc < 0) return fail(rc);
  // The paid guest check is closed only now, when nothing can refuse.
  if (CheckOpen(ctx)) {
    if (ctx->ubSaleEnd) {
      if (!(ctx->xTransOpt.ubFlags & kTransOptCombined))
        if (int rc = CheckEnd(ctx, ev); rc < 0) return fail(rc);
      if (!IsStore(k)) AdCntl2(ctx, 1, w.due, 145, kCntlFin, 104, kCntlEmp, 0);
      PostService(ctx, k);
    } else if (ctx->ubTendStep != 0 && !IsStore(k)) {
      AdCntl2(ctx, 0, w.amount, 145, kCntlFin, 104, kCntlEmp, 0);
    }
  }

  const bool last_payer = ctx->ubSplitCnt == 0 || ctx->ubSplitIdx + 1 >= ctx->ubSplitCnt ||
                          (PaySeat(ctx) && ctx->ubSplitCnt == 1) || (IsStore(k) && PaySeat(ctx));
  const bool closes = ctx->ubSaleEnd && last_payer;

  // The tender print block, validation and drawer. The drawer of a
  // tender that closes the sale opens once the sale is in the memory for
  // good (below): a power failure must not find the money handed out for a
  // sale that it then takes back.
  FillTendPrnHead(ctx, w);
  ChkTendValid(ctx, k);
  ValidationText(ctx, w, true);
  const bool drawer = ctx->ubSaleEnd || w.change != 0 || (ctx->ulTendFlags & kTfChangeGiven);
  if (drawer && !closes) {
    OpenTenderDrawers(ctx, w);
  } else if (!drawer && w.conv && ctx->ubConvDrawer) {
    OpenDrawer(ctx, 0, ctx->ubConvDrawer);
  }
  ValidationText(ctx, w, false);
  if (k == kFcCheque) ctx->ulTendFlags |= kTfChequeTendered;
  if (w.deposit != 0 && !IsStore(k)) {
    const int drw = EmployeeDrawer(ctx);  // as the sale's counters: drawers 4..7 keep no totals
    AdCntl2Drw(ctx, 0, -w.deposit, uint16_t(135 + drw), kCntlFin, uint16_t(94 + drw), kCntlEmp, 0);
    AdCntl2(ctx, 0, -ctx->aslDeposit[0], 102, kCntlFin, 61, kCntlEmp, 0);
    AdCntl2(ctx, 0, -ctx->aslDeposit[1], 103, kCntlFin, 62, kCntlEmp, 0);
    AdCntl2(ctx, 0, -ctx->aslDeposit[2], 120, kCntlFin, 79, kCntlEmp, 0);
    ctx->aslDeposit[0] = ctx->aslDeposit[1] = ctx->aslDeposit[2] = 0;
    // Applied once: the check stored after a part payment keeps none to take off again.
    if (auto* head = reinterpret_cast<check_head*>(ctx->pubPbal))
      std::memset(head->aslDeposit, 0, sizeof head->aslDeposit);
  }

  // A part payment ends here.
  if (ctx->ubTendStep != 0 && w.change == 0) {
    EndForeign(ctx);
    ReleaseRpup();
    PutSuperMacro(kTraceTender);
    return 0;
  }

  bool closed = false;
  if (closes) {
    closed = true;
    // Paper is not in the memory: what the close prints is held until the
    // sale is committed, and kept as due with it.
    PrintHold held(ctx);
    // Delivery details.
    if ((ctx->ulTendFlags & kTfDeliveryInfo) && CntHoldItem(ctx) == 0 && Opt(print::kPrintDeliveryInfo) && !IsStore(k))
      PrintCustomerInfo(ctx, nullptr, 0);
    // Food-stamp change paid in cash.
    if (k == kFcFoodStamp && FkOn(ReadFuncKey(kFcFoodStamp), fk::foodstamp::kChangeInCash)) w.change += ctx->slFsChange;
    // Combined checks are closed; checks that failed are printed.
    CloseCombineChks(ctx, IsStore(k) ? 2 : 1);
    PrnFailedChecks(ctx, 0);
    // The print kind of the receipt and journal.
    const int kind = PrintKind(ctx, k);
    ctx->ubRcptKind = uint8_t(kind);
    // The last split payer: the index rises only after this receipt.
    if (ctx->ubSplitCnt != 0) ctx->ubSplitPayerNo = uint8_t(ctx->ubSplitIdx + 1);
    TendPrnBlk(ctx)->ubReady = 1;
    SaveRegPrnVars(ctx, ev, w.change, Tendered(w), ctx->slForeignChange, ctx->slDueBefore);
    ShowBottomLine(ctx);
    if (!ubAutoCash) RefreshEvents(ctx);
    const uint16_t end = (ctx->xTransOpt.ubFlags & kTransOptCombined) ? uint16_t(w.first_new) : uint16_t(lineCount);
    {
      // The totals, the consecutive number, the paid order and the
      // electronic-journal copy are kept whole together: after a power failure
      // the journal holds exactly the sales the totals hold. The paper of the
      // sale is marked due with them and printed after.
      PowerFailGuard whole_sale;
      ReportUpdate(ctx, uint16_t(reportArg), end, 0, 0, 0);
      SendBatKp(ctx, ev);
      const uint8_t paid_seat = ctx->ubCurrentSeat;
      ClrRegVariables(ctx, 0, ev);
      // The last seat's receipt prints that seat's lines.
      if (PaySeat(ctx)) ctx->ubCurrentSeat = paid_seat;
      IncConsNo(ctx);
      // All tenders and lines so far count as printed; the paid order is
      // saved and the guest check printed.
      TendPrnBlk(ctx)->ubTendPrinted = TendPrnBlk(ctx)->ubTendCnt;
      if (ctx->pxItemzTbl) ctx->pxItemzTbl->printed = ctx->pxItemzTbl->count;
      ctx->ulTendFlags &= ~kTfFinishedPrint;
      // A sale too long for the paid-order record is still closed, but not silently.
      if (IsMedium(k))
        if (int rc = SavePaidOrder(ctx, 0, lineCount); rc < 0) DispRegErr(ctx, rc);
      CheckPrint(ctx, ev);
      ctx->ulTendFlags |= kTfReceiptDue;
      // Then the receipt and journal copies.
      PrintSale(ctx, ev, k, kind);
      ctx->ubCurrentSeat = 0;
      held.Due();
    }
    // The sale is committed: the drawer opens, then the paper prints. What
    // the operator gave up printing is told once more when the box is gone.
    if (drawer) OpenTenderDrawers(ctx, w);
    if (const int rc = held.Release(); rc < 0) DispRegErr(ctx, rc);
    ctx->uwRecallIdx = 0;
    IsManager(ctx, 0);
    CheckLevels(ctx, 1, 1, k);
  } else if (ctx->ubSaleEnd) {
    // This payer is done, more follow. Each payer's receipt is a
    // receipt of its own, with its own number (kept with its paid order).
    if (!PaySeat(ctx)) {
      ctx->uwPrnLineCnt = 0;
      IncConsNo(ctx);
    }
    if (IsMedium(k)) {
      SaveRegPrnVars(ctx, ev, w.change, Tendered(w), ctx->slForeignChange, ctx->slDueBefore);
      if (int rc = SavePaidOrder(ctx, 0, lineCount); rc < 0) DispRegErr(ctx, rc);
    }
    ReleaseRpup();
  }

  // Split payers: the next payer's amount and the receipt of the one who
  // paid, or the split ends with the last.
  if (ctx->ubSplitCnt != 0 && ctx->ubSaleEnd) {
    ++ctx->ubSplitIdx;
    if (ctx->ubSplitIdx < ctx->ubSplitCnt) {
      ctx->ulTendFlags |= kTfPartPaid;
      if (!closed) {
        ShowBottomLine(ctx);
        if (!ubAutoCash) RefreshEvents(ctx);
      }
      if (!PaySeat(ctx)) {
        ctx->ubSplitPayerNo = ctx->ubSplitIdx;
        PrnSeatPay(ctx, ev, 98, w.change, Tendered(w), ctx->slForeignChange, ctx->slDueBefore);
        ctx->ubSaleEnd = 0;
        const bool last = ctx->ubSplitIdx + 1 == ctx->ubSplitCnt;
        ctx->aslSplitAmt[0] = last ? ctx->aslSplitAmt[2] : ctx->aslSplitAmt[1];
        if (last) SplitLastPayerTaxes(ctx);
      } else {
        // A seat's receipt is a receipt of its own: its own number.
        ctx->uwPrnLineCnt = 0;
        IncConsNo(ctx);
        PrnSeatPay(ctx, ev, 99, w.change, Tendered(w), ctx->slForeignChange, ctx->slDueBefore);
      }
      // This payer's over-tender was paid out and printed with his tender.
      ctx->slEftExtra = 0;
    } else {
      // The last seat's receipt was printed when the sale closed, above.
      ClrSplitPay(ctx);
    }
  }
  // A payer's tender is done: the currency key applies to it alone.
  EndForeign(ctx);
  // Clerk interrupt: the interrupted check's header from byte 6 on.
  if (ctx->ubClkChkOpen && !CheckOpen(ctx) && !IsEmployeeKey(k) && ctx->pubClk)
    std::memset(ctx->pubClk + 6, 0, kCheckHeadSize - 6);

  PutSuperMacro(kTraceTender);
  // Cash in drawer over its limit: the sale stays closed.
  if (closed) {
    const int32_t limit = OptBcdValue(drawer::kCidAmountLimit);
    if (limit != 0 && CashInDrawer() >= limit) return kErrCashInDrawerExceeded;
  }
  return 0;
}

// The frame of the three tender handlers: refused before a sale, the tender
// taken, then the state after it (ready, or split tender while an amount
// or a payer is still due).
int TenderFrame(remote_global* ctx, key_event* ev, uint32_t kind_bit) {
  if (ctx->ubState <= ST_READY) return kErrWrongSequence;
  ctx->ulTransKind |= kind_bit;
  Shell().SetDisplayBusy(2);
  const int line_count = ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;
  const int rc = TendCom(ctx, TransTaxBlk(ctx), ev, 0, line_count);
  Shell().SetDisplayBusy(0);
  tend_prn_blk* tp = TendPrnBlk(ctx);
  std::memcpy(tp->aslHead2, tp->aslHead, sizeof tp->aslHead);
  if (rc < 0 && rc != kErrCashInDrawerExceeded) return rc;
  if (ctx->ubTendStep == 0 && ctx->ubSplitCnt == 0) {
    ctx->ubState = ctx->ubPreState = ST_READY;
    if (Opt(level::kExitToMainAtFinalization)) {
      RedrawFuncList(ctx, 0, 2);
      ClrFuncListVars(ctx, 1);
    }
  } else {
    ctx->ubState = ctx->ubPreState = ST_SPLTEND;
  }
  return rc;
}

bool Blocked(const remote_global* ctx) { return ctx->ulTendFlags & kTfWrongSeq; }
bool CondimentDue(const remote_global* ctx) { return ctx->ubCondState & kCondRequired; }

}  // namespace

int TendCom(remote_global* ctx, tax_blk* taxBlock, key_event* ev, int reportArg, int lineCount) {
  // A refused tender leaves the sale as it was: the context and the
  // validation buffer are put back whole.
  const auto saved = std::make_unique<remote_global>(*ctx);
  const val_buf saved_val = xValBuf;
  tender_work w;
  w.key = ev->swCode;
  int rc = CheckKey(ctx, ev, w);
  if (rc >= 0) rc = AmountDue(ctx, taxBlock, ev, w);
  if (rc >= 0) rc = TakeTender(ctx, taxBlock, ev, reportArg, lineCount, w);
  if (rc < 0 && rc != kErrCashInDrawerExceeded) {
    // The card terminal's answer is what the error shows (-500): it stays.
    char eft_msg[sizeof ctx->acEftMsg];
    std::memcpy(eft_msg, ctx->acEftMsg, sizeof eft_msg);
    const uint8_t card_sts = ctx->ubCardSts, eft_sts = ctx->ubEftSts;
    *ctx = *saved;
    std::memcpy(ctx->acEftMsg, eft_msg, sizeof eft_msg);
    ctx->ubCardSts = card_sts;
    ctx->ubEftSts = eft_sts;
    xValBuf = saved_val;
  }
  return rc;
}

int RegFuncCash(remote_global* ctx, key_event* ev) {
  if (Blocked(ctx)) return kErrWrongSequence;
  if (CondimentDue(ctx)) return kErrCondimentRequired;
  uint8_t sizes[2] = {};
  int32_t amount = 0;
  if (int rc = ChkInput(ev, sizes, &amount, 0); rc < 0) return rc;
  // Post tender: change for an amount keyed after the sale.
  if (Opt(gen::kAllowPostTendering) && ctx->ubState == ST_READY && sizes[0] != 0) {
    if (ev->ubFlags & kKeyEvDecimalPoint) return kErrBadValue;
    const int32_t before = ctx->slBeforeRound;
    if (before == 0 || (ctx->ulTendFlags & kTfPostTenderDone) || before > amount) return kErrPostTender;
    char label[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, 178, label);
    label[13] = 0;
    char change[40];
    MakeAmtSym(amount - before, change, sizeof change, 0, 99);
    char line[96];
    std::snprintf(line, sizeof line, "%-13s%17s", label, change);
    DspNotification(ctx, line);
    OpenDrawer(ctx, kFcCash, EmployeeDrawer(ctx));
    ctx->ulTendFlags |= kTfPostTenderDone;
    ctx->slBeforeRound = 0;
    return 0;
  }
  return TenderFrame(ctx, ev, 0x01);
}

int RegFuncCheck(remote_global* ctx, key_event* ev) {
  if (Blocked(ctx)) return kErrWrongSequence;
  if (CondimentDue(ctx)) return kErrCondimentRequired;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &limit, 2); rc < 0) return rc;
  return TenderFrame(ctx, ev, 0x02);
}

int RegFuncCharge(remote_global* ctx, key_event* ev) {
  if (Blocked(ctx)) return kErrWrongSequence;
  if (CondimentDue(ctx)) return kErrCondimentRequired;
  if (ev->swCode == kFcMiscTendNum) {
    if (ctx->ubChargeNo < 1 || ctx->ubChargeNo > 16) return kErrWrongSequence;
    ev->swCode = int16_t(118 + ctx->ubChargeNo);
  }
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &limit, 2); rc < 0) return rc;
  return TenderFrame(ctx, ev, 0x04);
}

int RegFuncChgNum(remote_global* ctx, key_event* ev) {
  if (Blocked(ctx)) return kErrWrongSequence;
  if (CondimentDue(ctx)) return kErrCondimentRequired;
  uint8_t sizes[2] = {};
  int32_t n = 0;
  if (ctx->ubState > ST_READY && ev->acDigits[0] != 0 && !(ev->ubFlags & kKeyEvDecimalPoint)) {
    if (int rc = ChkInput(ev, sizes, &n, 0); rc < 0) return rc;
    if (n < 1 || n > 16) return kErrBadValue;
    ctx->ubChargeNo = uint8_t(n);
    ctx->ubState = ST_CHARGE;
    return 0;
  }
  return kErrWrongSequence;
}

int RegFuncAutoCash(remote_global* ctx, key_event* ev) {
  const func_key k = ReadFuncKey(ev->swCode);
  std::snprintf(ev->acDigits, sizeof ev->acDigits, "%ld", FkNumber(k, fk::autocash::kValue));
  ev->uwDecimals = 0;
  ev->ubFlags &= uint8_t(~kKeyEvDecimalPoint);
  ev->swCode = kFcCash;
  ubAutoCash = 1;
  ctx->ulTendFlags |= kTfAutoCashMark;
  const int rc = ServeKey(ctx, ev, 0);
  ubAutoCash = 0;
  ctx->ulTendFlags &= ~kTfAutoCashMark;
  // The replayed CASH key has already shown its refusal and put the sale back.
  return rc < 0 ? kErrCancelled : rc;
}

int RegFuncReceipt(remote_global* ctx, key_event* ev) {
  const bool after = ctx->ubState == ST_READY || (ctx->ubState == ST_NULL && ctx->ubSaleEnd) ||
                     ctx->ubPaidRecallDsp || (ctx->ubState == ST_START && ctx->ubTendSetAside);
  if (after) {
    if (!(ctx->ulTendFlags & kTfReceiptDue)) return kErrGeneral;
    PutDbgSuperMacro4Ghost(9);
  } else {
    PutDbgSuperMacro4Ghost(10);
  }
  if (ctx->ulTendFlags & kTfReceiptDue) {
    static uint8_t scratch[64];
    IssueRcpt(ctx, scratch, ev, ctx->ubRcptKind);
  }
  return 0;
}

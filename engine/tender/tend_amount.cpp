/*
 * Supports the steps around a tender: checking its amount against the key's options, saving what
 * the receipt needs, printing, keeping paid orders for recall, closing combined checks and
 * resetting the register for the next sale. The functions work together through remote_global, so
 * their order matters. SaveRegPrnVars has to copy the sale's options, display block and taxes
 * before ClrRegVariables wipes them. CloseCombineChks leaves a failure mark on each check it could
 * not handle, and PrnFailedChecks reads those marks, which are also lost once the variables are
 * cleared.
 */
#include "engine/checkfile/check_number.h"
#include "engine/core/authority.h"
#include "engine/core/drawer.h"
#include "engine/kitchen/kitchen.h"
#include "engine/tender/tend_amount.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "devices/clock_date.h"
#include "devices/print.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/core/trace.h"
#include "engine/sale/waste_line.h"
#include "engine/sale/item_names.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/totals/report_post.h"
#include "engine/tender/tend_print.h"
#include "engine/tender/tender.h"
#include "engine/sale/line_order.h"
#include "platform/clock.h"
#include "platform/kernel.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/sysvars.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

bool IsTenderKey(int key) {
  return key == kFcCash || key == kFcCheque || (key >= kFcMiscTend1 && key <= kFcMiscTendNum);
}

constexpr int kFcEmployee = 40, kFcEmployee10 = 50, kFcAddCheck = 13;
constexpr int kFcSlip = 20, kFcPrintCheck = 191;
// Display block: the reset bit survives the clearing.
constexpr int kDispResetByte = 4;
constexpr uint8_t kDispResetMask = 0x10;
// Check header offsets and the delete operation of the check store.
constexpr int kChkHeadNumber = 1, kChkHeadTable = 6, kChkHeadEmployee = 10, kChkHeadOpened = 24;
constexpr int kChkDelete = 4;
constexpr int kEmpRecDrawer = 47;  // open drawer number in the employee record
// Counters "CASH-IN-DRAWER" and "DRAWER d TOTAL" (financial / employee).
constexpr uint16_t kFinCashInDrawer = 102, kEmpCashInDrawer = 61, kFinDrawerTotal0 = 135, kEmpDrawerTotal0 = 94;

bool IsStoreKey(int key) { return key >= kFcStoreChk1 && key <= kFcStoreChk4; }
bool IsEmployeeKey(int key) { return key >= kFcEmployee && key <= kFcEmployee10; }
bool PaySeat(const remote_global* ctx) { return ctx->ulTendFlags & kTfPaySeat; }

// Keys count from 1 and records from 0; without the test on the key, key 0 would ask for record
// 65535.
bool ReadKey(int key, func_key* rec) { return key >= 1 && GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, rec) >= 0; }

}  // namespace

// The function key's own record decides. Mode 0 refuses a zero amount where one is compulsory,
// mode 1 is asked when the tender falls short, and mode 2 compares the amount with the key's HALO.
// Keys that are not tenders, and other modes, pass with 0.
int CheckTendAmt(remote_global* ctx, int key, int32_t amount, int mode, const uint8_t*, int halo_kind) {
  if (!IsTenderKey(key)) return 0;
  func_key rec{};
  if (int rc = GetFileRec(F_FUNCKEY, uint16_t(key - 1), 1, &rec); rc < 0) return rc;
  switch (mode) {
    case 0:
      return (amount == 0 && FkOn(rec, fk::tender::kAmountCompulsory)) ? kErrAmountRequired : 0;
    case 1:
      // The ban is tested before the manager option, so a manager cannot override it.
      if (FkOn(rec, fk::tender::kDisableUnderTender)) return kErrUnderTendNotAllowed;
      if (FkOn(rec, fk::tender::kManagerForUnderTender) && !IsManager(ctx, 1)) return kErrManagerRequired;
      return 0;
    case 2: {
      // A cheque is compared with its limit when halo_kind equals its kHaloOnChange option; a call
      // with the other kind passes. Other tenders ignore halo_kind.
      if (key == kFcCheque && int(FkOn(rec, fk::cheque::kHaloOnChange)) != halo_kind) return 0;
      // Seven digits: the first nibble of the field is not part of the HALO.
      uint8_t bcd[4];
      std::memcpy(bcd, rec.aubAmount, sizeof bcd);
      bcd[0] &= 0x0F;
      uint32_t halo = 0;
      if (int rc = BcdChg(UL, bcd, 4, &halo, 4); rc != 0) return rc;
      return FuncKeyHaloChk(int32_t(halo), amount);
    }
    default:
      return 0;
  }
}

// Takes a snapshot of the sale in the tender print block, so that printing does not depend on live
// variables that are reset later. The four amounts go into aslVal in the order change, tendered,
// foreign change, due before.
void SaveRegPrnVars(remote_global* ctx, key_event* ev, int32_t change, int32_t tendered, int32_t foreign_change,
                    int32_t due_before) {
  const int code = ev ? ev->swCode : 0;
  // While paying by seat, a store key leaves the block untouched, so the snapshot of the last
  // payment stays in place.
  if (PaySeat(ctx) && IsStoreKey(code)) return;
  tend_prn_blk* blk = TendPrnBlk(ctx);
  std::memcpy(blk->aubTransOpt, &ctx->xTransOpt, kTransOptSize);
  std::memcpy(blk->aubDispBlk, ctx->aubDispBlk, kDispBlkSize);
  // PRINT CHECK, SLIP and a running check or clerk interrupt keep the tax
  // block saved with the sale.
  const bool keep_taxes = code == kFcPrintCheck || code == kFcSlip || (ctx->ubChkOpen1 && ctx->ubChkOpen2) ||
                          ctx->ubClkChkOpen;
  if (!keep_taxes) {
    std::memcpy(blk->aubTaxBlk, ctx->aubTaxBlk, kTaxBlkSize);
    blk->ubTaxExempt = ctx->aubTaxExempt[0];
  }
  std::memcpy(blk->aubSplitTax, ctx->aubSplitTaxBlk, kTaxBlkSize);
  std::memcpy(blk->aslSplitTaxAmt, ctx->aslSplitTaxAmt, sizeof blk->aslSplitTaxAmt);
  blk->uwKey = uint16_t(code);
  blk->aslVal[0] = change;
  blk->aslVal[1] = tendered;
  blk->aslVal[2] = foreign_change;
  blk->aslVal[3] = due_before;
  blk->aslHead[2] = 0;
  // Seats are stored from 1, leaving 0 to mean no seat payment: ubCurrentSeat 2 is saved as 3.
  // PRINT CHECK and SLIP keep the seat already in the block.
  if (code != kFcPrintCheck && code != kFcSlip) blk->ubSeat = PaySeat(ctx) ? uint8_t(ctx->ubCurrentSeat + 1) : 0;
}

// Brings the sale's variables back to their empty state. Two things are carried across the wipe:
// the reset bit of the display block and the destination in xTransOpt, each read out before its
// structure is cleared and put back after. A new per-sale field in remote_global has to be cleared
// here too, or it leaks into the next sale.
void ClrRegVariables(remote_global* ctx, int quiet, key_event*) {
  ClearReportCntls(ctx);
  const uint8_t reset = ctx->aubDispBlk[kDispResetByte] & kDispResetMask;
  std::memset(ctx->aubDispBlk, 0, kDispBlkSize);
  ctx->aubDispBlk[kDispResetByte] = reset;
  const uint8_t destination = ctx->xTransOpt.ubDestination;
  ctx->xTransOpt = trans_opt{};
  ctx->xTransOpt.ubDestination = destination;
  std::memset(ctx->axCombChk, 0, sizeof ctx->axCombChk);
  ctx->ubAddcFlags = 0;
  ctx->slAddcPaid = 0;
  ctx->auwAddcLines[0] = ctx->auwAddcLines[1] = 0;
  std::memset(ctx->aubTaxBlk, 0, sizeof(tax_able) * TAX_REC_COUNT);
  std::memset(ctx->aubTaxPending, 0, sizeof ctx->aubTaxPending);
  std::memset(ctx->aubSplitTaxBlk, 0, sizeof ctx->aubSplitTaxBlk);
  std::memset(ctx->aslSplitTaxAmt, 0, sizeof ctx->aslSplitTaxAmt);
  std::memset(ctx->aslCreditTaxable, 0, sizeof ctx->aslCreditTaxable);
  std::memset(ctx->aslCreditTaxAmt, 0, sizeof ctx->aslCreditTaxAmt);
  // The exemption of a finished sale must not carry into the next one.
  ctx->aubTaxExempt[0] = ctx->aubTaxExempt[1] = 0;
  ctx->ubTaxExemptOn = 0;
  // So are its tax shift and its trays.
  std::memset(ctx->aubTaxShiftTrans, 0, sizeof ctx->aubTaxShiftTrans);
  ctx->ubTaxShiftMirror = 0;
  // A tip's demand for a misc tender holds for its own sale only.
  ctx->ubMiscTendReq = 0;
  // Just the tray flag is dropped; the other bits of ulTendFlags outlive this reset.
  ctx->ulTendFlags &= ~kTfTraySubtotal;
  ctx->uwFirstOpen = ctx->uwTrayStart = 0;
  ctx->slTraySum = ctx->slTrayLast = 0;
  ctx->ubTrayPrinted = 0;
  ctx->ubCurrentSeat = 0;
  ctx->ubSeatState = 0;
  EndWasteMode(ctx);
  // A subtotal and a one-per-sale discount belong to the finished sale.
  ctx->xPendReg.ubSubtotal = 0;
  ctx->ubOneDiscGiven = 0;
  ctx->slCashOutTotal = 0;
  std::memset(ctx->aubKitchen, 0, sizeof ctx->aubKitchen);
  ClrMnmCounters(ctx);
  // A quiet call resets everything above but leaves the notification line as it is.
  if (quiet) return;
  char text[kDescriptorSize] = {};
  if (ctx->swEmpNo != 0) {
    std::memcpy(text, ctx->acEmpName, sizeof ctx->acEmpName);
  } else {
    // With no employee signed on, message 32 takes the place of the name, cut to 25 characters.
    GetDescriptors(kTblDispMsg, 32, text);
    text[25] = '\0';
  }
  DspNotification(ctx, text);
}

// Builds one fixed-size record, the item lines followed by a tail with the printed texts, order
// number and employee, and adds it to the ring of paid orders. `first` and `count` are table
// indexes, so count - first items are saved. Answers 0 without saving when the feature has no
// memory set aside or the range is empty.
int SavePaidOrder(remote_global* ctx, int first, int count) {
  PutLinesInOrder(ctx);
  const alloc_para* alloc = MemAllocRec();
  if (alloc == nullptr || alloc->uwPaidRecall == 0 || alloc->uwTransLines == 0 || first < 0 || first >= count)
    return 0;
  uint8_t* base = FileAddr(F_PD_RECAL);
  if (base == nullptr) return 0;
  file_entry& entry = paxFileTab[F_PD_RECAL];
  const int lines = alloc->uwTransLines;
  const size_t size = entry.size;
  // The offsets below come from uwTransLines, so the file's record size must agree with it
  // exactly; otherwise the copies could run past the record.
  if (size != size_t(kPaidTailSize) + size_t(kItemRecSize) * size_t(lines)) return kErrRangeOver;
  const int n = count - first;
  // One line is held back: with 50 lines at most 49 items fit, and the unused records stay zero.
  if (n > lines - 1) return kErrBufferFull;
  const itemz_tbl* table = ctx->pxItemzTbl;
  if (table == nullptr || table->items == nullptr || count > table->count) return kErrRangeOver;

  std::vector<uint8_t> rec(size, 0);
  std::memcpy(rec.data(), table->items + size_t(first) * kItemRecSize, size_t(n) * kItemRecSize);
  uint8_t* tail = rec.data() + size_t(lines) * kItemRecSize;

  // The order number and tender block land in the tail instead of paper.
  uint8_t* const lines_before = ctx->pubPaidLines;
  const uint16_t count_before = ctx->uwPaidLineCnt;
  ctx->pubPaidLines = tail + kPaidTailLines;
  ctx->uwPaidLineCnt = 0;
  ctx->ubPaidCollect = 1;
  uint16_t counter = 0;
  PrnOrderNo(ctx, 0, &counter, 0, 0);
  TendPrn(ctx, 0, &counter, 99, 0);
  ctx->ubPaidCollect = 0;
  ctx->pubPaidLines = lines_before;
  ctx->uwPaidLineCnt = count_before;

  char line[kPrnLineSize] = {};
  MakeReceiptDateMsg(ctx, line, 0);
  std::memcpy(tail + kPaidTailDate, line, kPaidLineLen);
  // The buffer is wiped between uses so that no part of the date text remains behind a shorter
  // trailer.
  std::memset(line, 0, sizeof line);
  PrnPostamble(ctx, 0, line, kPrnReturnLine);
  std::memcpy(tail + kPaidTailTrailer, line, kPaidLineLen);
  // The last six digits are kept: order 12345678 is saved as 345678.
  const uint32_t order_no = GetulCurKpOrder(ctx) % 1000000u;
  std::memcpy(tail + kPaidTailOrderNo, &order_no, 4);
  const int16_t employee = ctx->swEmpNo;
  std::memcpy(tail + kPaidTailEmployee, &employee, 2);

  // Both contexts keep paid orders after "RPUP" is released: one at a time.
  // The ring moves and its count change whole, or not at all.
  static std::mutex ring_lock;
  std::lock_guard<std::mutex> hold(ring_lock);
  PowerFailGuard guard;
  const uint16_t used = entry.used;
  uint16_t slot;
  // While there is room the record is appended. When the ring is full, the oldest record is pushed
  // out by moving the rest down one: with room for three, A B C becomes B C D, and the count stays
  // the same.
  if (used < entry.max) {
    slot = used;
    const uint16_t grown = uint16_t(used + 1);
    guard.write(&entry.used, &grown, sizeof grown);
  } else {
    slot = uint16_t(entry.max - 1);
    // The move overwrites the records in place, so the whole file is put under the guard first.
    guard.keep(base, size * entry.max);
    std::memmove(base, base + size, size * slot);
  }
  guard.write(base + size * slot, rec.data(), size);
  return 0;
}

namespace {

bool CombinedChecks(const remote_global* ctx) {
  return ctx->xTransOpt.ubCombinedCnt != 0 && (ctx->xTransOpt.ubFlags & kTransOptCombined);
}
// The count is held to the size of axCombChk, so loops that use it stay inside the array.
int CombinedCount(const remote_global* ctx) {
  return std::min<int>(ctx->xTransOpt.ubCombinedCnt, int(std::size(ctx->axCombChk)));
}

}  // namespace

// Mode 0 gives the checks back by storing them with their hold released; the other modes delete
// them. Mode 2 leaves out the last entry, the check that the others were combined into. One
// failure does not stop the loop: it is marked in ubFailed for PrnFailedChecks.
void CloseCombineChks(remote_global* ctx, int mode) {
  if (!CombinedChecks(ctx)) return;
  const int n = CombinedCount(ctx);
  for (int i = 0; i < n; ++i) {
    if (mode == 2 && i == n - 1) break;
    auto& chk = ctx->axCombChk[i];
    // An all-zero number is an empty entry, with no check in the store to act on.
    if (std::all_of(chk.aubNo, chk.aubNo + 5, [](uint8_t b) { return b == 0; })) continue;
    uint8_t head[kCheckHeadSize] = {};
    std::memcpy(head + kChkHeadNumber, chk.aubNo, 5);
    int op = kChkDelete;
    if (mode == 0) {
      head[kChkHeadTable] = 0xFE;  // only release the hold
      op = kChkOpStore;
    }
    // The two low bits choose both the table file and the matching store key: track 2 gives
    // F_CHK_TBL1 + 2 and key 199.
    const int track = chk.ubTrack & 3;
    if (MngCheck(ctx, F_CHK_TBL1 + track, 197 + track, op, head) < 0) chk.ubFailed = 1;
  }
}

// `line` must hold kPrnWidth + 1 characters. The text is copied without its terminator, so the
// blanks already there fill the line to full width. An index outside axCombChk gives the label
// with no number.
void MakeCloseAdcMsg(remote_global* ctx, int n, char* line) {
  std::memset(line, ' ', kPrnWidth);
  line[kPrnWidth] = '\0';
  char label[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, 181, label);
  label[13] = '\0';
  char number[16] = {};
  if (n >= 0 && n < int(std::size(ctx->axCombChk))) MakeCheckNo(ctx->axCombChk[n].aubNo, number);
  char text[64];
  std::snprintf(text, sizeof text, "%s %s", label, number);
  std::memcpy(line, text, std::min<size_t>(std::strlen(text), kPrnWidth));
}

// Mode 0 lists just the checks marked as failed and prints nothing when there are none. Other
// modes list all combined checks, the sources under "FROM CHECK" and the last entry under "TO
// CHECK".
void PrnFailedChecks(remote_global* ctx, int mode) {
  if (!CombinedChecks(ctx) || GetRegNum() == 0) return;
  const int n = CombinedCount(ctx);
  const bool any_failed = std::any_of(ctx->axCombChk, ctx->axCombChk + n, [](const auto& c) { return c.ubFailed; });
  if (mode == 0 && !any_failed) return;

  char heading[kPrnLineSize] = {};
  {
    char text[kDescriptorSize] = {};
    if (mode == 0) {
      GetDescriptors(kTblDispMsg, 40, text);
      text[25] = '\0';
    } else {
      func_key rec{};
      if (ReadKey(kFcAddCheck, &rec)) MakeStringNull(rec.acName, 16, text, sizeof text, 1);
    }
    // Trailing blanks of the text do not shift the centre.
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ') --len;
    std::memset(heading, ' ', kPrnWidth);
    std::memcpy(heading + (kPrnWidth - len) / 2, text, len);
    heading[kPrnWidth] = '\0';
  }

  ctx->ulTendFlags |= kTfReceiptDue;
  // Receipt and detail printers are served in turn, each with its own line counter. A routing
  // record that cannot be read is skipped without stopping the other, and a printer named in both
  // gets the list twice.
  for (int routing : {F_RCPT_ROUTE, F_DETL_ROUTE}) {
    uint8_t printers[5] = {};
    if (GetFileRec(routing, uint16_t(GetRegNum() - 1), 1, printers) < 0) continue;
    for (uint8_t dest : printers) {
      // 0 marks an unused place in the routing record.
      if (dest == 0) continue;
      uint16_t counter = 0;
      MakePrtStartEnd(ctx, dest, heading, &counter, kLineOpen, 0);
      SetReceipt(ctx, dest, &counter, routing == F_RCPT_ROUTE);
      if (mode != 0) MakePrtline(ctx, dest, "FROM CHECK", &counter, kLineNormal);
      for (int i = 0; i < n; ++i) {
        if (mode == 0 && !ctx->axCombChk[i].ubFailed) continue;
        if (mode != 0 && i == n - 1) MakePrtline(ctx, dest, "TO CHECK", &counter, kLineNormal);
        char line[kPrnLineSize];
        MakeCloseAdcMsg(ctx, i, line);
        MakePrtline(ctx, dest, line, &counter, kLineNormal);
      }
      MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, 0);
    }
  }
  ctx->ulTendFlags &= ~kTfReceiptDue;
}

// Prints one seat's payment. The tender lines and items so far are marked as printed, then the
// snapshot is taken, and the print comes last because it works from that state.
void PrnSeatPay(remote_global* ctx, key_event* ev, int print_kind, int32_t change, int32_t tendered,
                int32_t foreign_change, int32_t due_before) {
  // The old mark has to be saved first, as the next statement overwrites it.
  ctx->ubTendPrintedPrev = TendPrnBlk(ctx)->ubTendPrinted;
  TendPrnBlk(ctx)->ubTendPrinted = TendPrnBlk(ctx)->ubTendCnt;
  if (ctx->pxItemzTbl) ctx->pxItemzTbl->printed = ctx->pxItemzTbl->count;
  ctx->ulTendFlags &= ~kTfFinishedPrint;
  ctx->ulTendFlags |= kTfReceiptDue;
  ctx->uwPrnLineCnt = 0;
  SaveRegPrnVars(ctx, ev, change, tendered, foreign_change, due_before);
  // Without automatic receipts the payment still reaches the journal.
  if (!Opt(print::kRcptAutomatically)) {
    PrintJournalItems(ctx, ev, print_kind);
  } else {
    PutSuperMacro(13);
    uint8_t scratch[kTendPrnSize];
    IssueRcpt(ctx, scratch, ev, print_kind);
  }
  ctx->uwPrnLineCnt = 0;
}

// Replaces the open clerk interrupt check with a fresh one: the stored check is deleted, then
// created again from a nearly empty header. Employee keys are left out. An error from either store
// call is returned at once, and pubClk is rewritten after both have succeeded.
int ClkIntRenew(remote_global* ctx, int key) {
  if (!ctx->ubClkChkOpen || IsEmployeeKey(key) || ctx->pubClk == nullptr) return 0;
  uint8_t head[kCheckHeadSize];
  std::memcpy(head, ctx->pubClk, sizeof head);
  if (int rc = MngCheck(ctx, F_CLK_INT, kFcStoreChk1, kChkDelete, head); rc < 0) return rc;
  // A new check keeps only its number, its table and when it was opened.
  uint8_t kept[kCheckHeadSize] = {};
  // The fields kept are the five number bytes from offset 1, the two table bytes from 6 and the
  // opening time from 24; the rest of the header becomes zero.
  std::memcpy(kept + kChkHeadNumber, ctx->pubClk + kChkHeadNumber, 5);
  std::memcpy(kept + kChkHeadTable, ctx->pubClk + kChkHeadTable, 2);
  std::memcpy(kept + kChkHeadOpened, ctx->pubClk + kChkHeadOpened, sizeof(date_time));
  std::memcpy(head, kept, sizeof head);
  const int rc = MngCheck(ctx, F_CLK_INT, kFcStoreChk1, kChkOpCreate, head);
  if (rc < 0) return rc;
  // The current time and employee are set after the create call, so they go into pubClk but are
  // not in the header handed to MngCheck.
  date_time now{};
  RTCRead(&now);
  std::memcpy(kept + kChkHeadOpened, &now, sizeof now);
  const uint16_t employee = uint16_t(ctx->swEmpNo);
  std::memcpy(kept + kChkHeadEmployee, &employee, 2);
  std::memcpy(ctx->pubClk, kept, sizeof kept);
  return rc;
}

void RecoverEftRpt(remote_global* ctx) {
  const int32_t extra = ctx->slEftExtra;
  if (extra == 0) return;
  // Undoes the over-tender that was posted as paid out of the drawer.
  const int d = GetDrwNo(ctx->aubEmpRec[kEmpRecDrawer]);
  // The drawer number is added to the base of each counter group: drawer 1 posts to financial
  // counter 136 and employee counter 95.
  AdCntl2Drw(ctx, 0, extra, uint16_t(kFinDrawerTotal0 + d), kCntlFin, uint16_t(kEmpDrawerTotal0 + d), kCntlEmp, 1);
  AdCntl2(ctx, 1, extra, kFinCashInDrawer, kCntlFin, kEmpCashInDrawer, kCntlEmp, 1);
  // Zeroing the amount makes a second call return at the top, so the correction is posted once.
  ctx->slEftExtra = 0;
}

// Takes the amount off the caller's balance and off both prepaid totals, which keeps the three in
// step. Nothing changes during a seat payment, or when the balance is missing or already 0.
void ReturnPrepaidAmount(remote_global* ctx, int32_t* prepaid, int32_t amount) {
  if (PaySeat(ctx) || prepaid == nullptr || *prepaid == 0) return;
  *prepaid -= amount;
  ctx->aslPrepaidTtl[0] -= amount;
  ctx->aslPrepaidTtl[1] -= amount;
}

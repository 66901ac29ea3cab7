#include "devices/serial_port.h"
#include "engine/checkfile/open_check.h"
#include "engine/core/authority.h"
#include "engine/sale/levels.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/sale.h"

#include <cstring>

#include "engine/sale/itemizer.h"
#include "engine/sale/line_order.h"
#include "engine/tender/paid_recall.h"
#include "engine/tender/tend_amount.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

constexpr int kDispResetBit = 0x10;  // display block byte 0: the display was reset

bool InNullOrReady(const remote_global* ctx) { return ctx->ubState == ST_NULL || ctx->ubState == ST_READY; }

// CLEAR gives up what was keyed for the next item (a quantity, a price
// change, a void or return key ...), as a registered line does; an error
// reset keeps it, so that the cashier can go on from where the key failed.
void DropPendingEntry(remote_global* ctx) {
  const reg_pend kept = ctx->xPendReg;
  ctx->xPendReg = reg_pend{};
  ctx->xPendReg.ubClearKey = kept.ubClearKey;
  ctx->xPendReg.ubSubtotal = kept.ubSubtotal;
  std::memset(ctx->aubPriceChgCode, 0, sizeof ctx->aubPriceChgCode);
  ctx->slPriceChgPrice = 0;
}

// The weight's decimals and its keyed-by-hand mark; the byte's other bits
// carry requests of their own (a seat to assign).
constexpr uint8_t kHeldWeightDecBits = 0x83;

void DropHeldWeight(remote_global* ctx) {
  reg_pend& pend = ctx->xPendReg;
  if (!(pend.ubFlags & kPendWeight)) return;
  pend.ubFlags &= uint8_t(~kPendWeight);
  pend.slWeight = 0;
  pend.ubWeightDec &= uint8_t(~kHeldWeightDecBits);
}

void ClearRegDisplay(remote_global* ctx) {
  static const char blanks[41] = "                                        ";
  DisplayRegLines(ctx, 0, 1, blanks);
  DisplayRegLines(ctx, 0, 2, blanks);
}

// 0 Ready or in a check, 2 Null, 1 any other state.
int RegModeOf(const remote_global* ctx) {
  if (ctx->ubState == ST_NULL) return 2;
  if (ctx->ubState == ST_READY || ctx->ubChkOpen1) return 0;
  return 1;
}

}  // namespace

void InitRegLCD(remote_global* ctx) {
  RegMainClear(ctx);
  QpdInit(ctx);
  ctx->aubDispState[0] = ctx->aubDispState[1] = 0;
  if (ctx->ubState != ST_NULL && ctx->ubTrainMode) ShowTrainLogo(ctx);
  ClearRegDisplay(ctx);
}

void EmptyItemTables(remote_global* ctx) {
  for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
    if (t == nullptr) continue;
    t->count = 0;
    t->computed = 0;
  }
  SetWaitingLines(ctx, 0);
  ctx->ulItemCounter = 0;
}

void InitPrnVars(remote_global* ctx, int save) {
  if (save) {
    std::memcpy(ctx->aubTendPrnPrev, ctx->aubTendPrn, kTendPrnSize);
    std::memset(ctx->aubTendPrn, 0, kTendPrnSize);
  }
  ctx->ubPrnState = 0;
}

void InitSaleTrans(remote_global* ctx, int mode) {
  if (InNullOrReady(ctx)) EmptyItemTables(ctx);
  InitCheckVars(ctx);
  std::memset(ctx->aubTendPrn, 0, 7 * 4);
  InitPrnVars(ctx, 0);
  if (mode != 10) {
    if (ctx->ubSaleEnd && ctx->ubVoidSaleEnded) {
      ctx->ubVoidMode = 0;
      ctx->ubVoidTimeSet = 0;
    }
    ctx->ubVoidSaleEnded = 0;
    ctx->ubTendSetAside = ctx->ubSaleEnd;
    // A finished sale ends here, whichever way (its next key, DONE, a mode
    // change, a reset): its tender entries are set aside, where a refused
    // key brings them back (ReturnTendPrn), so that the next sale's receipt
    // starts without them. The clerk-interrupt master too: what it keeps
    // for an interrupted sale is never a finished sale's tenders.
    if (ctx->ubSaleEnd) InitPrnVars(ctx, 1);
    ctx->ubSaleEnd = 0;
  }
  ctx->uwPrnLineCnt = 0;
  ctx->aubTableNo[0] = ctx->aubTableNo[1] = 0;
  ctx->uwGuests = 0;
  if (mode == 10) {
    ctx->xTransOpt = trans_opt{};
    mode = 0;
  }
  InitKreg(ctx);
  if (mode == 0 && InNullOrReady(ctx)) {
    InitRegLCD(ctx);
    ShowBottomLine(ctx);
  }
  ctx->ubNotifyKept = 0;
  ctx->ubPizzaPending = 0;
  // An over-tender paid out through the card terminal belongs to the sale
  // that printed it: the next sale's card tender must not pay it out again.
  ctx->slEftExtra = 0;
  key_event empty{};
  ClrRegVariables(ctx, mode, &empty);
  ctx->xTransOpt.ubDestination = uint8_t(Opt(gen::kDefaultDestination));
}

void SavePreStatus(remote_global* ctx) {
  if (ctx->ubState == ST_READY || ctx->ubState == ST_START) {
    ctx->ubPreState = ctx->ubState;
  } else if (ctx->ubState == ST_XREADY && IsManager(ctx, 1)) {
    ctx->ubPreState = ctx->ubState;
  }
}

void RestorePreStatus(remote_global* ctx) {
  switch (ctx->ubPreState) {
    case ST_READY: case ST_START: case ST_SPLTEND: case ST_NULL:
      ctx->ubState = ctx->ubPreState;
      break;
    case ST_XREADY:
      IsManager(ctx, 1);
      ctx->ubState = ST_READY;
      break;
    default:
      break;
  }
}

void ClrSplitPay(remote_global* ctx) {
  ctx->ubSeatPayView = 0;
  ctx->ubSplitCnt = 0;
  ctx->ubSplitIdx = 0;
  ctx->aslSplitAmt[0] = ctx->aslSplitAmt[1] = ctx->aslSplitAmt[2] = 0;
  ctx->ubSplitCleared = 1;
}

void RegClear(remote_global* ctx, int show) {
  // Add check: drop the combined checks collected so far.
  if (ctx->ubState == ST_ADDCHK && ctx->ubAddChkStep != 1) {
    ClearRegDisplay(ctx);
    if (ctx->xTransOpt.ubCombinedCnt) {
      CloseCombineChks(ctx, 0);
      PrnFailedChecks(ctx, 0);
    }
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
    ctx->xTransOpt = trans_opt{};
    EmptyItemTables(ctx);
    key_event empty{};
    ClrRegVariables(ctx, 0, &empty);
    ctx->ubPreState = ctx->ubState = ST_READY;
  }
  // The lines of the interrupted key go, CLEAR drops what was keyed for the
  // next item, the display block is reset (a split tender keeps its amount)
  // and the state before the key returns. A held weight goes with any reset,
  // as the digits keyed before the refused key do: the sale leaves the Scale
  // state, and nothing rung later can take a weight that was meant for
  // another item.
  RecoverItemz(ctx);
  if (show) DropPendingEntry(ctx);
  DropHeldWeight(ctx);
  {
    int32_t amount = 0;
    if (ctx->ubState == ST_SPLTEND) std::memcpy(&amount, ctx->aubDispBlk, 4);
    std::memset(ctx->aubDispBlk, 0, kDispBlkSize);
    if (ctx->ubState == ST_SPLTEND) std::memcpy(ctx->aubDispBlk, &amount, 4);
    ctx->aubDispBlk[4] |= kDispResetBit;
  }
  RestorePreStatus(ctx);
  // The seat mark goes once nothing is under way (a non-add number entered
  // stays for the whole transaction); the levels go back; a split payment
  // that has not begun ends.
  if (InNullOrReady(ctx)) ctx->xTransOpt.ubFlags &= uint8_t(~kTransOptSeat);
  ctx->uwLastCodeInState = 0;
  CheckLevels(ctx, 0, 1, 0);
  if (ctx->ubSplitCnt != 0 && ctx->ubSplitIdx == 0 && ctx->ubState != ST_SPLTEND) ClrSplitPay(ctx);
  // A finished sale ends here.
  if (ctx->ubSaleEnd) {
    InitSaleTrans(ctx, 0);
    if (ctx->ubState != ST_NULL) TrainClkOnOff(ctx, 1);
  }
  // The register display is cleared when nothing is under way; a RAPO
  // without its overlay and a paid recall end here.
  const bool overlay = pxData != nullptr && GetPgmU32(sysvar::kFuncListOverlay) != 0;
  if (InNullOrReady(ctx) || ctx->ubState == ST_PAIDRECALL || (ctx->ubState == ST_RAPO && !overlay))
    ClearRegDisplay(ctx);
  if (ctx->ubState == ST_RAPO && !overlay) {
    ctx->ubPreState = ctx->ubState = ST_READY;
    ProcessDoneKey(ctx);
  }
  if (ctx->ubState == ST_PAIDRECALL) {
    EndPaidRecall(ctx);
    EmptyItemTables(ctx);
    InitCheckVars(ctx);
    key_event empty{};
    ClrRegVariables(ctx, 0, &empty);
  }
  // The notification line says who is signed on.
  if (show) {
    char text[kDescriptorSize] = {};
    if (ctx->swEmpNo == 0) {
      GetDescriptors(kTblDispMsg, 32, text);
    } else {
      std::memcpy(text, ctx->acEmpName, sizeof ctx->acEmpName);
    }
    ShowClosed(ctx, ctx->swEmpNo == 0 ? 0 : 2);
    DspNotification(ctx, text);
  }
  SetRegModeOnly(ctx, RegModeOf(ctx));
}

void ReturnTendPrn(remote_global* ctx) {
  if (!ctx->ubTendSetAside) return;
  if (Opt(gen::kAllowClerkInterrupt) && OptBcdValue(smode::kClerkInterruptRegister) != 0) return;
  ctx->ubSaleEnd = 1;
  ctx->ubTendSetAside = 0;
  std::memcpy(ctx->aubTendPrn, ctx->aubTendPrnPrev, kTendPrnSize);
}

void ClrObrBuf() {
  int port = GetDevice(5, 0);  // the scanner's port
  if (port > 0) SerialDiscardInput(port);
}

void InitAtStartOfSale(remote_global* ctx, int code) {
  ctx->ubPrnState = 0;
  ctx->ubMnmBackup = ctx->ubMnmSettled = ctx->ubMnmFinal = ctx->ubMnmLink = 0;
  std::memset(ctx->aubTaxBlk, 0, kTaxBlkSize);
  ctx->ubClearPressed = 0;
  ctx->ubDispOffTrans = 0;  // a suppression belongs to the transaction that set it
  ctx->uwLastRedrawCnt = ctx->uwRedrawFrom = ctx->uwMnmPoleCnt = 0;
  switch (code) {
    case 0: case 37: case 98: case 196: case 243: case 268: case 269:
      break;
    default:
      if (code >= 40 && code <= 50) break;
      ctx->uwPrevItemCnt = ctx->uwItemCnt;
      ctx->uwItemCnt = 0;
  }
  std::memset(ctx->aubKitchen, 0, kKitchenBlkSize);
}

void MnmDone(remote_global* ctx) {
  if (ctx->ubMnmBackup != 1) return;
  if (!ctx->ubMnmSettled) MngMnmNew(ctx, 0);
  ctx->ubMnmSettled = 1;
  ctx->ubMnmBackup = 2;
}

int RegFuncIdle(remote_global* ctx, key_event*) {
  // DONE ends a price or stock inquiry whose key stays down.
  if (ctx->ubState == ST_PRIINQ) RestorePreStatus(ctx);
  DoDoneProcess(ctx);
  return 0;
}

void TrainClkOnOff(remote_global* ctx, int on) {
  if (on) {
    if (ctx->swEmpNo == 0 || !(reinterpret_cast<const cashier_rec*>(ctx->aubEmpRec)->ubFlags & kEmpTraining)) return;
    if (!ctx->ubTrainByEmp && ctx->ubTrainMode) ctx->ubTrainKept = 1;
    ctx->ubTrainByEmp = 1;
    ctx->ubTrainMode = 1;
    ShowTrainLogo(ctx);
    return;
  }
  if (!ctx->ubTrainByEmp) return;
  ctx->ubTrainByEmp = 0;
  if (ctx->ubTrainKept) {
    ctx->ubTrainKept = 0;
    return;
  }
  ctx->ubTrainMode = 0;
  // Only a training line that was shown gives its row back.
  if (ctx->ubTrainLineShown) {
    ctx->ubTrainLineShown = 0;
    if (ctx->ubListFirstLine > 0) --ctx->ubListFirstLine;
  }
}

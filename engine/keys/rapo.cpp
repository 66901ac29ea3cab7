#include "engine/keys/rapo.h"

#include <cstdio>
#include <cstring>

#include "engine/core/drawer.h"
#include "engine/core/reg_checks.h"
#include "engine/keys/cash_out.h"
#include "engine/sale/item_names.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/tender/journal.h"
#include "engine/tender/receipt.h"
#include "engine/totals/report_post.h"
#include "engine/core/key_codes.h"
#include "engine/core/validation.h"
#include "engine/tender/tend_amount.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kLineW = 40;
constexpr int kDispTotal = 9;  // display text "TOTAL"

struct cntl_ix {
  uint16_t fin, emp;
};
constexpr cntl_ix kCashInDrawer{102, 61}, kChequeInDrawer{103, 62}, kMisc{104, 63}, kDrawer{135, 94},
    kRecdAcct{88, 47}, kPaidOut{93, 52};

// One 40-column line: the key name on the left, the amount in system
// decimals on the right.
void RapoLine(const char* label, int32_t amount, char line[kLineW + 1]) {
  char digits[16], value[32] = {};
  std::snprintf(digits, sizeof digits, "%d", amount);
  PutDecimal(digits, value, sizeof value, kDecSystem);
  MkRLMsg(label, value, line, kLineW);
  line[kLineW] = '\0';
}

int32_t RapoTotal(const int32_t* a) {
  return int32_t(int64_t(a[kRapoCash]) + a[kRapoCheque] + a[kRapoMisc]);
}

void MediaLines(char lines[3][kLineW + 1], const int32_t* a) {
  constexpr int keys[3] = {kFcCash, kFcCheque, kFcMiscTendNum};
  for (int m = 0; m < 3; ++m) {
    char name[kFuncNameLen + 1];
    ReadFuncKeyName16(keys[m], name);
    RapoLine(name, a[m], lines[m]);
  }
}

void TotalLine(char line[kLineW + 1], const int32_t* a) {
  char label[kSysDescLen + 1] = {};
  GetSysDesc(label, kDispTotal, 1);
  RapoLine(label, RapoTotal(a), line);
}


// CASH-IN-DRAWER of the level-1 financial totals in the SRAM: 0 with the
// amount, or the error of the file or of the conversion.
int ReadCashInDrawer(int32_t* amount) {
  *amount = 0;
  const alloc_para* a = MemAllocRec();
  const uint8_t* file = FileAddr(F_FIN1);
  if (a == nullptr || file == nullptr || paxFileTab[F_FIN1].max <= kCashInDrawer.fin) return kErrWrongFile;
  const int n = CountSize(*a), c = CounterSize(*a);
  const uint8_t* at = file + size_t(kCashInDrawer.fin) * paxFileTab[F_FIN1].size + n;
  return BcdChg(FL, at, uint16_t(c - n), amount, 4) != 0 ? kErrBadValue : 0;
}

}  // namespace

void ShowRapo(int code, const int32_t amounts[kRapoSlots], int first) {
  remote_global* ctx = GetECRpxgp();
  char media[3][kLineW + 1], total[kLineW + 1];
  MediaLines(media, amounts);
  TotalLine(total, amounts);
  if (first) {
    char name[kFuncNameLen + 1], head[kLineW + 1];
    ReadFuncKeyName16(code, name);
    RapoLine(name, 0, head);
    ctx->uwDispLineBase = uint16_t(GetItemCount(ctx) > 0 ? GetItemCount(ctx) : 0);
    const char* lines[] = {head, "", media[0], media[1], media[2], "", total, " ", " "};
    for (const char* l : lines) MngDisplayRegString(ctx, -1, l, 0);
    // The block stands as drawn: clearing temporary lines stops above it.
    ctx->uwLastRedrawCnt = uint16_t(GetItemCount(ctx) > 0 ? GetItemCount(ctx) : 0);
    return;
  }
  const int base = ctx->uwDispLineBase;
  for (int m = 0; m < 3; ++m) MngDisplayRegString(ctx, int16_t(base + 2 + m), media[m], 0);
  MngDisplayRegString(ctx, int16_t(base + 6), total, 0);
}

int RegFuncRaPo(remote_global* ctx, key_event* ev) {
  if (ctx->ubVoidMode) return kErrWrongSequence;
  const int code = ev->swCode;
  uint32_t limit = 0;
  if (int rc = ChkFuncStatus(ctx, code, &limit, 0); rc < 0) return rc;
  if (int rc = ChkClerkDrw(ctx); rc < 0) return rc;
  std::memset(ctx->aslRapoAmt, 0, sizeof ctx->aslRapoAmt);
  // The block is the sale list's own: the item redraw after the key keeps off it.
  ctx->ubDispOffKey = 1;
  ShowRapo(code, ctx->aslRapoAmt, 1);
  ctx->uwRapoKey = uint16_t(code);
  tend_prn_blk* tp = TendPrnBlk(ctx);
  std::memset(&tp->xRaPo, 0, sizeof tp->xRaPo);
  std::memset(tp->aslHead2, 0, sizeof tp->aslHead2);
  // X mode keeps its own Ready state (and the saved copy a CLEAR returns to).
  if (ctx->ubState != ST_XREADY) ctx->ubState = ctx->ubPreState = ST_RAPO;
  return 0;
}

int RegFuncRapoAdd(remote_global* ctx, key_event* ev) {
  int32_t amount = 0;
  if (int rc = ChkAmountInput(ev, &amount); rc < 0) return rc;
  const int code = ev->swCode;
  const int rapo = ctx->uwRapoKey;
  const int32_t sign = IsPaidOut(rapo) ? -1 : 1;
  uint32_t limit = 0;
  const func_key key = ReadFuncKey(rapo);
  if (BcdChg(UL, key.aubAmount, 4, &limit, 4) != 0) return kErrBadValue;
  ctx->ubDispOffKey = 1;
  int32_t* a = ctx->aslRapoAmt;
  // The slots this key adds to: its media total, and a misc tender's own amount.
  int32_t* slots[2] = {nullptr, nullptr};
  if (code == kFcCash) {
    slots[0] = &a[kRapoCash];
  } else if (code == kFcCheque) {
    slots[0] = &a[kRapoCheque];
  } else if (code >= kFcMiscTend1 && code < kFcMiscTend1 + 16) {
    slots[0] = &a[kRapoMisc];
    slots[1] = &a[kRapoMisc1 + code - kFcMiscTend1];
  }
  const int64_t signed_amount = int64_t(sign) * amount;
  const int64_t total = signed_amount + RapoTotal(a);
  // Every sum must stay a 32-bit amount whatever the key's limit says.
  bool fits = total <= INT32_MAX && total >= -INT32_MAX;
  for (const int32_t* slot : slots)
    if (slot && (*slot + signed_amount > INT32_MAX || *slot + signed_amount < -INT32_MAX)) fits = false;
  if (!fits) {
    DispRegErr(ctx, kErrRangeOver);
    return 0;
  }
  if (int rc = FuncKeyHaloChk(int32_t(limit), int32_t(total)); rc < 0) {
    DispRegErr(ctx, rc);
    return 0;
  }
  for (int32_t* slot : slots)
    if (slot) *slot += int32_t(signed_amount);
  ShowRapo(rapo, a, 0);
  return 0;
}

int RegFuncRapoEnd(remote_global* ctx, key_event* ev) {
  InitRegLCD(ctx);
  const int rapo = ctx->uwRapoKey;
  const int32_t* a = ctx->aslRapoAmt;
  const int32_t total = RapoTotal(a);
  const int d = EmployeeDrawer(ctx);
  tend_prn_blk* tp = TendPrnBlk(ctx);

  AdCntl2Drw(ctx, 0, total, uint16_t(kDrawer.fin + d), kCntlFin, uint16_t(kDrawer.emp + d), kCntlEmp, 0);
  AdCntl2(ctx, 0, a[kRapoCash], kCashInDrawer.fin, kCntlFin, kCashInDrawer.emp, kCntlEmp, 0);
  if (a[kRapoCheque] != 0)
    AdCntl2(ctx, 1, a[kRapoCheque], kChequeInDrawer.fin, kCntlFin, kChequeInDrawer.emp, kCntlEmp, 0);
  for (int n = 1; n <= 16; ++n) {
    const int32_t m = a[kRapoMisc1 + n - 1];
    if (m == 0) continue;
    AdCntl2(ctx, 1, m, uint16_t(kMisc.fin + n), kCntlFin, uint16_t(kMisc.emp + n), kCntlEmp, 0);
    tp->xRaPo.aslAmt[1 + n] = m;
  }
  const cntl_ix own = IsRecdAcct(rapo) ? cntl_ix{uint16_t(kRecdAcct.fin + rapo - 200), uint16_t(kRecdAcct.emp + rapo - 200)}
                                       : cntl_ix{uint16_t(kPaidOut.fin + rapo - 150), uint16_t(kPaidOut.emp + rapo - 150)};
  AdCntl2(ctx, 1, total, own.fin, kCntlFin, own.emp, kCntlEmp, 0);

  ctx->ubSaleEnd = 1;
  tp->xRaPo.aslAmt[0] = a[kRapoCash];
  tp->xRaPo.aslAmt[1] = a[kRapoCheque];
  tp->xRaPo.uwKey = uint16_t(rapo);
  tp->aslHead2[kTp2WordKind] = int32_t(kTransKindEtc | (kEtcRaPo << 8));

  SaveRegPrnVars(ctx, ev, 0, 0, 0, 0);
  if (int rc = ReportUpdate(ctx, 0, 0, 0, 1, 0); rc < 0) DispRegErr(ctx, rc);
  ClrRegVariables(ctx, 0, ev);
  ctx->ulTransKind |= 0x10;
  IncConsNo(ctx);
  if (IsRecdAcct(rapo)) ChkValidStatus(rapo, 0, 1);
  if (xValBuf.ubFlags & kValPending) {
    xValBuf.uwDrawerKey = uint16_t(ev->swCode);
    xValBuf.ubFlags |= kValDrawerWait;
  } else {
    OpenDrawer(ctx, 0, d);
  }
  ctx->ulTendFlags |= kTfReceiptDue;
  static uint8_t scratch[64];
  ev->swSubCode = kSubCodeHeader;
  IssueRcpt(ctx, scratch, ev, kTransKindEtc);
  ev->swSubCode = kSubCodeEj;
  PrintJournalItems(ctx, ev, kTransKindEtc);

  // The transaction is posted whatever follows: the limit is a warning.
  const int32_t limit = int32_t(OptBcdValue(drawer::kCidAmountLimit));
  if (limit < 0) return limit;
  if (limit == 0) return 0;
  int32_t cash = 0;
  if (int rc = ReadCashInDrawer(&cash); rc < 0) return rc;
  return cash >= limit ? kErrCashInDrawerExceeded : 0;
}

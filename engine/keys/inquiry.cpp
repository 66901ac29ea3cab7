// PRICE INQ and STOCK INQ: each PLU pressed in the PriInq state shows its
// descriptor with its unit price or its stock over the register range in
// the notification line. Nothing is registered.
#include "engine/keys/inquiry.h"

#include <cstdio>
#include <cstring>

#include "engine/core/reg_checks.h"
#include "engine/sale/stock_lookup.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/sale.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/plu.h"
#include "store/text_fmt.h"

namespace {

constexpr int kStockInq = 213;
constexpr int kValueWidth = 10;

// The inquiry's value text: the stock with two decimals (".00" dropped),
// or the unit price in system decimals. `value` holds the ten columns the
// line shows; a value wider than that comes out empty, never cut.
int ValueText(remote_global* ctx, key_event* ev, price_plu_main* plu, int32_t price, char* value) {
  if (ctx->uwInqKey == kStockInq) {
    uint8_t count[kStockCellLen] = {};
    if (int rc = GetIrcStockCnt(plu->aubPluCode, count); rc < 0) return rc;
    char digits[16] = {};
    if (int rc = BcdChg(FA, count, uint16_t(StockCountLen()), digits, sizeof digits); rc < 0) return rc;
    return PutDecimal(digits, value, kValueWidth + 1, kDecDropZeros);
  }
  itemz_rec work{};
  if (int rc = MkPrice(ctx, ev, plu, &price, &work, 0); rc < 0) return rc;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%ld", long(price));
  return PutDecimal(digits, value, kValueWidth + 1, kDecSystem);
}

bool StaysDown(const remote_global* ctx) { return FkOn(ReadFuncKey(ctx->uwInqKey), fk::stay::kStayDown); }

int Inquire(remote_global* ctx, key_event* ev) {
  price_plu_main plu{};
  uint16_t recno = 0;
  int32_t price = 0;
  if (int rc = MkGoodCode(ctx, ev, &plu, &recno, &price); rc < 0) return rc;
  int16_t group = 0;
  if (int rc = BcdChg(UI, plu.aubStatus, sizeof plu.aubStatus, &group, 2); rc < 0) return rc;
  if (group == 0) return kErrLinkedStatusRequired;
  char desc[sizeof plu.acDesc + 1] = {};
  std::memcpy(desc, plu.acDesc, sizeof plu.acDesc);
  char value[16] = {};
  if (int rc = ValueText(ctx, ev, &plu, price, value); rc < 0) return rc;
  char line[40];
  std::snprintf(line, sizeof line, "%-20.20s%10.10s", desc, value);
  DspNotification(ctx, line);
  // Back in Ready the next status text may replace the answer; while the
  // key stays down the answer stands over the bottom line's total.
  if (ctx->ubPreState == ST_READY && !StaysDown(ctx)) ctx->ubNotifyKept = 0;
  return 0;
}

}  // namespace

int RegFuncPriInqDsp(remote_global* ctx, key_event* ev) {
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &halo, 2); rc < 0) return rc;
  const func_key key = ReadFuncKey(ev->swCode);
  char desc[kFuncNameLen + 1] = {};
  MakeStringNull(key.acName, kFuncNameLen, desc, sizeof desc, 1);
  DspNotification(ctx, desc);
  ctx->uwInqKey = uint16_t(ev->swCode);
  SavePreStatus(ctx);
  return 0;
}

int RegFuncPriInq(remote_global* ctx, key_event* ev) {
  const int rc = Inquire(ctx, ev);
  // A PLU without stock is only a notice: the inquiry stays open.
  if (rc == kErrNoStockPlu) {
    DispRegErr(ctx, rc);
    return 0;
  }
  if (!StaysDown(ctx)) RestorePreStatus(ctx);
  return rc;
}

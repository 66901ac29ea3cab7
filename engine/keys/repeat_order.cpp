// REPEAT: the lines added to a recalled guest check at its last store are
// registered again, one by one through the itemizer.
#include "engine/keys/repeat_order.h"

#include <cstring>
#include <vector>

#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/line_order.h"
#include "engine/sale/plu_reg.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/plu_status.h"

namespace {

constexpr int kRepeatKey = 207;
constexpr uint8_t kItm52Served = 0xC0;  // byte 52 bits 6-7

// The key a line is registered by; 0 for lines that are only copied.
int LineKey(const itemz_rec* r, int previous) {
  const uint8_t* b = reinterpret_cast<const uint8_t*>(r);
  uint16_t word = 0;
  switch (r->ubType) {
    case ITM_PLU: return 167;
    case ITM_PCNT: return 157;
    case ITM_MULT: return 244;
    case ITM_CORR: case ITM_FUNC: case ITM_TRAY: std::memcpy(&word, b + 28, 2); return word;
    case ITM_NONADD: return 147;
    case ITM_PROMO: return 193;
    case ITM_TIP: std::memcpy(&word, b + 30, 2); return word;
    case ITM_TEXT: return 250;
    default: return previous;
  }
}

}  // namespace

int RegFuncRepeat(remote_global* ctx, key_event*) {
  PutLinesInOrder(ctx);
  if (!ctx->ubChkOpen1 || !ctx->ubChkOpen2 || ctx->pubPbal == nullptr) return kErrOnlyInCheck;
  if (!SoftChecks() || LinesPerCheck() == 0) return kErrSoftCheckOnly;
  itemz_tbl* t = ctx->pxItemzTbl;
  const check_head* head = reinterpret_cast<const check_head*>(ctx->pubPbal);
  const int first = head->uwPrevLines;
  const int n = int(head->uwLines) - first;
  // The recalled lines stand first in the table; a header that names lines
  // the table does not hold has nothing to repeat.
  if (n <= 0 || t == nullptr || first + n > t->count) return kErrBufferEmpty;
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, kRepeatKey, &halo, 1); rc < 0) return rc;
  if (t->count + n > t->capacity || t->count + n > LinesPerCheck()) return kErrBufferFull;

  key_event ev{};
  // Where each line of the order went: its copy's index, or -1 when the copy
  // was refused. A percent or correction line covers the copies of the lines
  // it covered in the order, not those lines themselves.
  std::vector<int> copied(size_t(n), -1);
  const auto placed = [&](int line) {
    if (line < first) return line;
    int at = -1;
    for (int j = line - first; j < n && at < 0; ++j) at = copied[size_t(j)];
    return at < 0 ? int(t->count) : at;
  };
  // The item of the order was refused: the condiments keyed for it follow
  // it out, or they would go under the item before it.
  bool item_refused = false;
  for (int k = 0; k < n; ++k) {
    // Each line is copied when its turn comes, to the end of the table: a
    // line refused before it is gone with RegClear and this one takes its place.
    const int i = t->count;
    std::memcpy(t->items + size_t(i) * kItemzRecSize, t->items + size_t(first + k) * kItemzRecSize, kItemzRecSize);
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* aux = ItemAux(t, i);
    std::memset(aux, 0, sizeof *aux);
    // Entered last, as any line appended: ERR.CORR. takes it back first.
    aux->uwInsCount = uint16_t(i);
    aux->slNetAmt = -1;
    r->ubFlag3 &= uint8_t(~kItm3InCheck);
    // The itemizer counts a line's quantity again, but the weight of a
    // weighed item is what was put on the scale: it stays, and the amount
    // is worked out from it as before.
    uint8_t group[stgrp::kSize] = {};
    const bool plu = r->ubType == ITM_PLU || r->ubType == ITM_PLU2;
    const bool grouped = plu && LineStatusGroup(r, group);
    if (!grouped || !(group[14] & stgrp::kScaleable)) r->slQty = 0;
    const bool condiment = grouped && (group[13] & stgrp::kCondiment);
    if (condiment && item_refused) continue;
    if (plu && !condiment) item_refused = false;
    r->aubReg[kItmRegByte52] &= uint8_t(~kItm52Served);
    // A line of the order with condiments under it keeps that mark while it
    // is registered, so that it does not join an equal line above; the mark
    // goes with it then, and its condiments put it back as they follow.
    const bool with_condiments = r->ubType == ITM_PLU && (r->ubFlag30 & kItm30SubCon);
    // The discounts of the order mark their copies again as they are
    // repeated; marks left from the first time would keep a copy from
    // joining its like line.
    if (r->ubType == ITM_PLU) {
      r->ubFlag29 &= uint8_t(~kItm29Netted);
      r->ubFlag30 &= uint8_t(~kItm30Discounted);
      r->ubFlag6 &= uint8_t(~kItm6NetSale);
      r->aubReg[kItmRegByte52] &= uint8_t(~kItm52SaleDisc);
    }
    if (r->ubType == ITM_PCNT || r->ubType == ITM_CORR) {
      itm_pcnt* p = reinterpret_cast<itm_pcnt*>(r);
      const int start = p->uwStart, end = p->uwEnd;
      // A line whose covered line was refused has nothing left to act on.
      if (start >= first && start < first + k && copied[size_t(start - first)] < 0) continue;
      if (start >= first) p->uwStart = uint16_t(placed(start));
      if (end > first) p->uwEnd = uint16_t(placed(end));
      if (r->ubType == ITM_PCNT) p->slItemDisc = 0;
    }
    t->count = uint16_t(i + 1);
    copied[size_t(k)] = i;
    if (r->ubType == ITM_PBAL || r->ubType == 15) continue;
    ev.swCode = int16_t(LineKey(r, ev.swCode));
    if (r->ubType == ITM_PLU && !(r->ubFlag30 & (kItm30Promo | kItm30Waste))) {
      if (int rc = SaveKitem(ctx, i); rc < 0) DispRegErr(ctx, rc);
    }
    uint16_t failed = 0xFFFF;
    if (int rc = MngItemz(ctx, &ev, &failed, kItemzKey); rc < 0) {
      // The refused line goes with RegClear; the rest of the order is still repeated.
      RegClear(ctx, 0);
      DispRegErr(ctx, rc);
      if (t->count <= i) {
        copied[size_t(k)] = -1;
        if (plu && !condiment) item_refused = true;
      }
      continue;
    }
    if (with_condiments) r->ubFlag30 &= uint8_t(~kItm30SubCon);
    MarkCondimentMain(ctx, i);
    DspItemz(ctx, 1);
  }
  return 0;
}

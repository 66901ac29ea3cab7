#include "engine/sale/plu_reg.h"

#include <algorithm>
#include <cstring>

#include "devices/liquor.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/levels.h"
#include "engine/sale/item_weight.h"
#include "engine/sale/stock_lookup.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/line_order.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/sale/xtime.h"
#include "engine/core/validation.h"
#include "platform/console.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/input_rings.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/nlu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFuncPlu = 167;
constexpr int kFuncTouchPlu = 1001;
constexpr int kFuncKbdPlu = 1002;
constexpr int kFuncPbal = 148;
constexpr int kFuncPcnt1 = 157;
constexpr int kFuncScale = 208;
constexpr int kFuncSeatNo = 209;
constexpr int kFuncXTime = 244;
constexpr int kFuncPriceChg = 256;
constexpr int16_t kSubCodeAutoScale = -7778;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kValKindPlu = 0, kValKindWaste = 13;

// Status group option bytes.
constexpr int kSgSale = 13, kSgKind = 14, kSgAllow = 15, kSgNonAdd = 16, kSgPrint = 18, kSgMisc = 19,
              kSgTare = 20;
constexpr uint8_t kSgInactive = 0x02, kSgSingle = 0x04, kSgCondReq = 0x20, kSgStock = 0x80, kSgAutoScale = 0x20,
                  kSgPromo = 0x04, kSgWaste = 0x08, kSgNonAddReq = 0x02, kSgKv = 0x04, kSgHold = 0x01,
                  kSgReceipt = 0x02, kSgJournal = 0x04, kSgDisplay = 0x08, kSgManager = 0x01, kSgKp = 0x20;

bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool IsPluKey(int code) { return code == kFuncTouchPlu || code == kFuncKbdPlu; }

bool IsCondimentLine(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return IsPlu(r) && LineStatusGroup(r, group) && (group[kSgSale] & stgrp::kCondiment);
}

// The PLU code a key names: code 167 from its text, PLU keys through their
// key code stores; false for other keys.
bool KeyPluCode(remote_global* ctx, const key_event* key, uint8_t code[9]) {
  std::memset(code, 0, kPluCodeLen);
  if (key->swCode == kFuncPlu) return BcdChg(AU, key->acDigits, 0, code, kPluCodeLen) == 0;
  if (!IsPluKey(key->swCode)) return false;
  Nlu2Plu(ctx, code, key->swSubCode, key->swCode, ctx->ubKbdLevel - 1);
  return true;
}

bool FromScanner() { return uwNoBeep != 0 || ubScannerFlag != 0; }

// The stock rules of a STOCK PLU group before a line takes stock away.
int ChkStock(remote_global* ctx, key_event* key, const price_plu_main* plu, uint16_t recno, const itemz_rec* rec) {
  const reg_pend& pend = ctx->xPendReg;
  const bool ret = pend.ubFlags & kPendReturn;
  if (ctx->ubVoidMode ? !ret : ret) return 0;
  const int size = paxFileTab ? paxFileTab[F_PLU_MLVL].size : 0;
  uint8_t field[16] = {};
  int32_t minimum = 0;
  if (size > 0 && size <= int(sizeof field)) {
    if (int rc = GetFileRec(F_PLU_MLVL, recno, 1, field); rc < 0) return rc;
    if (int rc = BcdChg(FL, field, uint16_t(size), &minimum, 4); rc < 0) return rc;
  }
  const bool zero_ok = Opt(gen::kAllowSalesForZeroStock);
  if (zero_ok && minimum == 0) return 0;

  uint8_t count[16] = {};
  const int rc = GetIrcStockCnt(plu->aubPluCode, count);
  if (rc == kErrNoStockPlu) return 0;
  if (rc < 0) return rc;
  const alloc_para* alloc = MemAllocRec();
  const int count_size = alloc ? std::clamp(CountSize(*alloc), 1, int(sizeof count)) : 4;
  int32_t stock = 0;
  if (int e = BcdChg(FL, count, uint16_t(count_size), &stock, 4); e < 0) return e;
  int32_t quantity = 100;
  if (pend.ubFlags & kPendMult) {
    int32_t factor = 0;
    if (int e = CalMulDivCount(ctx, rec, &quantity, &factor); e < 0) return e;
  }
  int32_t sold = 0;
  int found = 0;
  if (int e = GetSameSoldCount(ctx, key, &sold, 0, &found, 1); e < 0) return e;
  const int64_t remaining = int64_t(stock) - quantity - sold;
  if (minimum == 0) return remaining < 0 && !zero_ok ? kErrOutOfStock : 0;
  if (remaining >= minimum) return 0;
  if (!Opt(gen::kAllowSalesUnderMinStock)) return kErrUnderMinimumStock;
  if (!zero_ok && remaining < 0) return kErrOutOfStock;
  char text[kErrTextLen + 1] = {};
  ErrorText(ctx, kErrUnderMinimumStock, text, sizeof text);
  DspMessageBox(ctx, "WARNING", text, 0);
  return 0;
}

// The last Master line at or before the table's end equal to `rec`, in whole
// units and with no percent line over it; -1 when there is none.
int FindMergeLine(remote_global* ctx, const itemz_rec* rec) {
  itemz_tbl* t = ctx->pxItemzTbl;
  // Only a line of the same PLU record and code with a quantity of its own
  // can be found (a registration merged into a line above has none).
  const bool quick = ActiveItemzTbl(ctx) == t;
  const int first_open = ctx->uwFirstOpen;
  const uint16_t plu_rec = rec->uwPluRec;
  for (int i = t->count - 1; i >= first_open; --i) {
    if (quick) {
      i = PassLines(t, i, first_open - 1, -1,
                    [plu_rec](const itemz_rec* c) { return c->slQty == 0 || c->uwPluRec != plu_rec; });
      if (i < first_open) break;
    }
    const itemz_rec* c = ItemRec(t, i);
    if (quick && std::memcmp(c->aubCode, rec->aubCode, sizeof c->aubCode) != 0) continue;
    const same_search one{uint16_t(i), uint16_t(i + 1), -1, 0, 0};
    uint16_t found = 0;
    if (FindSameItemz(ctx, rec, &found, &one) == 0 && (ItemRec(t, found)->ubFlag4 & kItm4Master) &&
        HasWholeUnits(ItemRec(t, found)))
      return found;
  }
  return -1;
}

// A condiment on a main line without its own quantity: the equal main line
// that carries the multiplication gets its amount again, both lines redrawn.
void SettleCondimentMain(remote_global* ctx, int main_item) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const itemz_rec* m = ItemRec(t, main_item);
  for (int i = ctx->uwFirstOpen; i < t->count; ++i) {
    if (i == main_item) continue;
    const same_search one{uint16_t(i), uint16_t(i + 1), -1, 0, 0};
    uint16_t found = 0;
    if (FindSameItemz(ctx, m, &found, &one) != 0 || ItemRec(t, found)->slMult == 0) continue;
    itemz_aux* aux = ItemAux(t, found);
    const int32_t saved = aux->slAmount;
    int32_t amount = 0;
    aux->slAmount = CalItemTtlAmt(ctx, found, &amount) >= 0 ? amount : saved;
    MkSaleDispMsg(ctx, found, aux->acLine, aux->slQty, aux->slAmount, kDecSystem, kSaleLineBytes, 0, kSdModeNormal);
    itemz_aux* maux = ItemAux(t, main_item);
    MkSaleDispMsg(ctx, main_item, maux->acLine, maux->slQty, maux->slBackupAmt, kDecSystem, kSaleLineBytes, 0,
                  kSdModeNormal);
    return;
  }
}

}  // namespace

int RegFuncPlu(remote_global* ctx, key_event* key) {
  int rc;
  if (FkOn(ReadFuncKey(kFuncPbal), fk::pbal::kAtStart) && !ctx->ubChkOpen1)
    rc = kErrPreviousBalanceRequired;
  else if (Opt(gen::kEnforceEatInAtBegin) && ctx->xTransOpt.ubDestination == 0)
    rc = kErrEatInTakeOut;
  else if (ctx->ubSplitCnt != 0)
    rc = kErrWrongSequence;
  else
    rc = PLU2Buff(ctx, key);
  if (rc < 0) AnsLiquor(kNak);
  return rc;
}

int PLU2Buff(remote_global* ctx, key_event* key) {
  itemz_tbl* t = ctx->pxItemzTbl;
  reg_pend& pend = ctx->xPendReg;
  const bool ord = IsOrdContext(ctx);

  // A full item table; a decimal point in the code.
  if (t->count >= t->capacity) return kErrBufferFull;
  if ((key->ubFlags & kKeyEvDecimalPoint) || std::strchr(key->acDigits, '.')) return kErrBadValue;

  // A quantity or weight taken from the code, a direct multiplication and
  // the non-add marks belong to this registration: a refusal gives them back.
  const reg_pend pend_before = pend;
  const uint16_t count_before = t->count;
  const uint8_t state_before = ctx->ubState, pre_state_before = ctx->ubPreState;
  const uint8_t cond_before = ctx->ubCondState;
  auto refuse = [&](int rc) {
    if (t->count > count_before) {
      t->count = count_before;
      t->computed = std::min(t->computed, count_before);
      if (t->resume > t->count) t->resume = 0;
    }
    pend = pend_before;
    ctx->ubState = state_before;
    ctx->ubPreState = pre_state_before;
    ctx->ubCondState = cond_before;
    return rc;
  };
  // PRICE CHG registers as a keyed code at the new price.
  key_event ev = *key;
  int mode = 0;
  if (ev.swCode == kFuncPriceChg) {
    mode = 2;
    ev.swCode = kFuncPlu;
  }
  // A keyed code is no amount; a PLU key's digits are.
  int32_t entered = 0;
  uint8_t sizes[2];
  if (int rc = ChkInput(&ev, sizes, &entered, ev.swCode == kFuncPlu); rc < 0) return refuse(rc);
  int32_t repeat_price = 0;
  if (ev.acDigits[0] == '\0' && mode == 0) ChkRepeat(ctx, &ev, &repeat_price, &mode);

  // The PLU record of the code, and the price an in-store barcode carries.
  price_plu_main plu{};
  uint16_t recno = 0;
  int32_t embedded = 0;
  if (int rc = MkGoodCode(ctx, &ev, &plu, &recno, &embedded); rc < 0) return refuse(rc);
  itemz_rec rec{};
  rec.uwPluRec = recno;

  // Direct multiplication: the digits keyed before a preset PLU are its quantity.
  if ((plu.ubFlags & kPluPreset) && Opt(gen::kDirectMultEnable) && ctx->acMultText[0] != '\0' &&
      (IsPluKey(ev.swCode) || (ev.swCode == kFuncPlu && FromScanner()))) {
    const char* text = ev.swCode == kFuncPlu ? ctx->acMultText : ev.acDigits;
    if (long(std::strlen(text)) > OptBcdValue(gen::kDirectMultMaxDigit)) return refuse(kErrMultiplicationLimit);
    if (text[0] != '\0') {
      key_event x = ev;
      x.swCode = kFuncXTime;
      std::memset(x.acDigits, 0, sizeof x.acDigits);
      std::memcpy(x.acDigits, text, std::min(std::strlen(text), sizeof x.acDigits - 1));
      if (int rc = RegFuncXTime(ctx, &x); rc < 0) {
        DispRegErr(ctx, rc);
        return refuse(rc);
      }
    }
    if (IsPluKey(ev.swCode)) {
      ev.acDigits[0] = '\0';
      entered = 0;
    }
    ctx->acMultText[0] = '\0';
  }

  // The first PLU after PRICE CHG only names the PLU to change.
  if (mode != 2) {
    if (pend.ubFlags2 & kPend2PriceChg) {
      if (!(plu.ubFlags & kPluPreset) || !(plu.ubFlags & kPluPriceChange)) return refuse(kErrWrongSequence);
      std::memcpy(ctx->aubPriceChgCode, plu.aubPluCode, kPluCodeLen);
      return 0;
    }
    std::memset(ctx->aubPriceChgCode, 0, sizeof ctx->aubPriceChgCode);
  }

  // The PLU's status group.
  uint16_t status = 0;
  if (int rc = BcdChg(UI, plu.aubStatus, 2, &status, 2); rc < 0) return refuse(rc);
  if (status == 0) return refuse(kErrLinkedStatusRequired);
  uint8_t group[stgrp::kSize] = {};
  if (int rc = GetFileRec(F_PLU_ST, uint16_t(status - 1), 1, group); rc < 0) return refuse(rc);
  const bool condiment = group[kSgSale] & stgrp::kCondiment;
  const bool negative = group[kSgSale] & stgrp::kNegative;
  const bool gallonage = group[kSgKind] & stgrp::kGallonage;
  const bool scaleable = group[kSgKind] & stgrp::kScaleable;
  const bool waste = ctx->ubSaleMode & kSaleModeWaste;
  const bool promo = pend.ubFlags & kPendPromo;

  // The stock of a PLU whose group counts it.
  if ((group[kSgKind] & kSgStock) && ctx->ubState != ST_PROMO)
    if (int rc = ChkStock(ctx, &ev, &plu, recno, &rec); rc < 0) return refuse(rc);
  // A group that needs the manager.
  if ((group[kSgMisc] & kSgManager) && !IsManager(ctx, 1)) return refuse(kErrManagerRequired);
  // A seat number first: "29. COMP. SEAT# FOR EACH ENTRY", or a check whose tracking file asks for seats.
  const bool seats = (ctx->aubAuth[16] & 0x80) || (ctx->ubChkOpen1 && (ctx->ubSeatState & kSeatRequired));
  if (seats && !(ctx->ubSeatState & kSeatEntered) && !condiment) return refuse(kErrEnterSeatNumber);
  // A condiment still due; a negative gallonage item; a negative item that
  // needs the manager; a weight for an item that is not scaleable.
  if ((ctx->ubCondState & kCondRequired) && !condiment) return refuse(kErrCondimentRequired);
  if (negative && gallonage) return refuse(kErrNegative);
  if (negative && Opt(gen::kMgrNegativeSales) && !ctx->ubVoidMode && !IsManager(ctx, 1)) return refuse(kErrManagerRequired);
  if ((pend.ubFlags & kPendWeight) && !scaleable) return refuse(kErrNotScaleable);

  // A condiment belongs to the main item at or before the focused line.
  int focus = -1, anchor = -1, main_item = -1;
  if (condiment) {
    // The focused line is a printed line.
    PutLinesInOrder(ctx);
    if (t->count == 0) return refuse(kErrCondimentPluNotAllowed);
    focus = ord ? t->count - 1 : GetItemzFromFocus(ctx);
    if (focus == kErrNoData) return refuse(kErrModificationNotAllowed);
    focus = std::clamp(focus, 0, t->count - 1);
    anchor = focus;
    const itemz_rec* f = ItemRec(t, focus);
    if (IsPlu(f) && (f->ubFlag4 & kItm4Master) && IsCondimentLine(f))
      anchor = std::max(GetNextMainItem(ctx, focus, ctx->uwFirstOpen, 1, 0, 0, 8), 0);
    main_item = std::max(GetNextMainItem(ctx, anchor, ctx->uwFirstOpen, 1, 0, 0, 0), 0);
    const itemz_rec* m = ItemRec(t, main_item);
    if ((main_item == 0 && (m->ubFlag2 & kItm2PvVoid)) || !IsPlu(m)) return refuse(kErrCondimentPluNotAllowed);
  }

  // The price: keyed, repeated, carried by the code, or the preset.
  rec.uwStatus = status;
  int32_t price = mode == 1 ? repeat_price : entered;
  int price_mode = mode;
  if (embedded != 0) {
    price = embedded;
    if (mode != 2) price_mode = 1;
  }
  if (int rc = MkPrice(ctx, &ev, &plu, &price, &rec, price_mode); rc < 0) return refuse(rc);

  // Promo gives away what the sale holds at that price.
  if (ctx->ubState == ST_PROMO) {
    int32_t quantity = 100, factor = 0;
    if (pend.ubFlags & kPendMult)
      if (int rc = CalMulDivCount(ctx, &rec, &quantity, &factor); rc < 0) return refuse(rc);
    int32_t sold = 0;
    int found = 0;
    if (int rc = GetSameSoldCount(ctx, &ev, &sold, price, &found, 0); rc < 0) return refuse(rc);
    if (!found) return refuse(kErrNoData);
    if (sold < quantity) return refuse(kErrRangeOver);
  }
  // A quantity of less than half a hundredth of a unit would charge a line
  // that holds no quantity: no receipt prints it and no count takes it.
  if (pend.ubFlags & kPendMult) {
    int32_t quantity = 100, factor = 0;
    if (int rc = CalMulDivCount(ctx, &rec, &quantity, &factor); rc < 0) return refuse(rc);
    if (quantity == 0) return refuse(kErrRangeOver);
  }
  // A price carried by the code marks an in-store item.
  if (embedded != 0) {
    price = embedded;
    rec.ubFlag30 |= kItm30InStore;
  }

  // The PLU's sale checks, a return over its limit, the sale's amount limit
  // (and a check's deposit where sales may not exceed it), an inactive PLU.
  if (int rc = ChkPluSale(ctx, &rec, group, price, mode); rc < 0) return refuse(rc);
  if ((pend.ubFlags & kPendReturn) && pend.slHalo != 0 && price > pend.slHalo) return refuse(kErrHaloOver);
  const int64_t total = int64_t(SaleRunningTotal(ctx)) + price;
  if (total > kSaleAmountLimit || total < -kSaleAmountLimit) return refuse(kErrRangeOver);
  if (ctx->ubChkOpen1 && Opt(track::kPreventSaleOverDeposit) && total > 0 &&
      total > int64_t(ctx->aslDeposit[0]) + ctx->aslDeposit[1] + ctx->aslDeposit[2])
    return refuse(kErrRangeOver);
  if ((plu.ubFlags & kPluInactive) || (group[kSgSale] & kSgInactive)) return refuse(kErrInactive);

  // The item record.
  std::memcpy(rec.aubCode, plu.aubPluCode, kPluCodeLen);
  if (!(group[kSgPrint] & kSgDisplay)) rec.ubFlag2 |= kItm2NoDisp;
  if (!(group[kSgPrint] & kSgJournal)) rec.ubFlag3 |= kItm3NoJournal;
  if (!(group[kSgPrint] & kSgReceipt)) rec.ubFlag3 |= kItm3NoReceipt;
  if (ctx->ubVoidMode) rec.ubFlag3 |= kItm3VoidMode;
  if (waste) rec.ubFlag30 |= kItm30Waste;
  if (promo) rec.ubFlag30 |= kItm30Promo;
  if (pend.ubFlags & kPendReturn) rec.ubFlag2 |= kItm2Return;
  if (pend.ubPcntKey >= 1 && pend.ubPcntKey <= 10) {
    rec.ubFlag2 |= uint8_t(pend.ubPcntKey << 4);
    // "FUNCTION NETS ITEM TOTAL?" of the key, on a group that allows discounts.
    if (FkOn(ReadFuncKey(kFuncPcnt1 + pend.ubPcntKey - 1), fk::pcnt::kNetsItemTotal) &&
        (group[kSgAllow] & stgrp::kAllowDiscount)) {
      rec.ubTax |= kItm28Netted;
      rec.ubFlag29 |= kItm29Netted;
      rec.ubFlag30 |= kItm30Discounted;
    }
  }
  rec.slMult = pend.slMult;
  rec.slDiv = pend.slDiv;
  rec.ubDecimals = uint8_t((pend.ubDivDec << 4) | (pend.ubMultDec & 0x0F));
  if (ctx->uwFreeItemIdx != 0) rec.ubFlag4 |= kItm4Free;
  rec.ubGroup = condiment ? ctx->ubLastMainGroup : plu.ubGroup;
  rec.slPrice = price;
  if ((ev.ubFlags & kKeyEvChain) && ev.swCode == kFuncPlu) rec.ubFlag29 |= kItm29Link;
  uint8_t seat = ctx->ubCurrentSeat;
  if (!condiment && !(ctx->ubSeatState & kSeatEntered) && !(rec.ubTax & kItm28Netted) && seat == 0 &&
      Opt(gen::kSetDefaultSeatTo1))
    seat = 1;
  if (seat != 0) SaveGetSeatNum(&rec.ubSeat, seat, 0);
  if (negative) rec.ubFlag4 |= kItm4NegPlu;
  rec.ulModi = ctx->ulModiFlags;
  uint8_t tax_status = 0;
  MakeTaxSt(ctx, &tax_status, pend.ubTaxShift, group, &plu);
  Tax2Itemz(&tax_status, &rec);
  if ((group[kSgPrint] & kSgHold) && ((group[kSgMisc] & kSgKp) || (group[kSgNonAdd] & kSgKv)))
    rec.ubFlag30 |= kItm30Held;
  if (ord && (group[kSgKind] & stgrp::kMemo)) rec.aubReg[kItmRegByte52] |= kItm52Memo;

  // Where the line goes.
  const uint16_t computed = t->computed, resume = t->resume;
  int index = t->count;
  int ins_mode = kInsAppend;
  bool appended = false;
  int merged_into = -1;
  like_item_place waiting{};
  uint8_t* anchor_links = condiment ? &ItemAux(t, anchor)->ubLinkFlags : nullptr;
  const uint8_t anchor_links_before = anchor_links ? *anchor_links : 0;
  if (condiment) {
    const itemz_rec* a = ItemRec(t, anchor);
    if (IsPlu(a) && (a->ubFlag4 & kItm4Master))
      *anchor_links = uint8_t((*anchor_links & ~kAuxLinkMask) | kAuxLinkAfterCond);
    ctx->swFocusItem = int16_t(focus);
    if (!ord && focus < t->count - 1) {
      const uint8_t links = ItemAux(t, focus)->ubLinkFlags & kAuxLinkMask;
      const int kind = links == kAuxLinkAfterLinks ? 7 : links == kAuxLinkAfterCond ? 3 : 1;
      int p = GetNextMainItem(ctx, focus + 1, t->count - 1, 0, 0, 0, kind);
      if (p < 0) p = t->count;
      if (p >= t->count && links != kAuxLinkAfterCond) {
        t->resume = 0;
      } else {
        t->computed = uint16_t(p);
        t->resume = uint16_t(p + 1);
        ins_mode = kInsAfterFocus;
      }
    }
  } else if (Opt(gen::kConsolidateLikeItems) && t->count > 0 && !gallonage && !scaleable &&
             !(rec.ubFlag2 & kItm2PcntKeyMask) && embedded == 0 && HasWholeUnits(&rec)) {
    const int found = FindMergeLine(ctx, &rec);
    if (found >= 0) {
      ctx->swFocusItem = int16_t(found);
      ins_mode = kInsAfterFocus;
      // A line the itemizer does not consolidate (a return) goes in after
      // its like line but keeps a row of its own.
      const bool joins = IsConsAble(&rec, 0) == 0;
      // A registration that merges into the found line needs no place of
      // its own in a long sale: it waits at the end, unless something of
      // this key reads it by its printed line (kitchen entries, the real
      // time journal, promotions, a link chain).
      const bool may_wait = joins && !waste && !promo && !(rec.ubFlag29 & kItm29Link) &&
                            !Opt(print::kJournalRealTime) && MnmTableCount() == 0 &&
                            ctx->xTransOpt.uwPizzaCnt == 0 && ctx->uwFreeItemIdx == 0 &&
                            (ctx->pubKpItem == nullptr || (ctx->swKpItemCnt <= 0 && !IsKitem(ctx, rec.uwStatus)));
      if (may_wait) {
        const int rc = AppendLikeItem(ctx, &rec, found, &waiting);
        if (rc < 0) {
          t->computed = computed;
          t->resume = resume;
          return refuse(rc);
        }
        if (rc == 0) {
          ctx->swFocusItem = int16_t(waiting.found);
          ins_mode = kInsAppend;
        }
        appended = rc == 0;
      }
      if (!appended && WaitingLines(ctx) > 0) {
        // Going in at its place, among lines in printed order.
        int place = found;
        PutLinesInOrder(ctx, &place);
        ctx->swFocusItem = int16_t(place);
      }
      if (joins) merged_into = appended ? found : ctx->swFocusItem;
    }
  }
  uint16_t at = 0;
  if (appended) {
    index = waiting.slot;
    t->computed = uint16_t(index);
    t->resume = uint16_t(index + 1);
  } else if (int rc = Itemz2Buffer(ctx, &rec, ins_mode, &at); rc < 0) {
    t->computed = computed;
    t->resume = resume;
    if (anchor_links) *anchor_links = anchor_links_before;
    return refuse(rc);
  }
  if (ins_mode != kInsAppend) {
    index = at;
    t->computed = at;
    t->resume = uint16_t(at + 1);
  }
  // The sale list's focus stays on what was rung: the line a like item
  // merged into, or an item put in among earlier lines (the rows redrawn
  // after it would take the focus away), so that a condiment keyed next
  // goes with it.
  if (!ord) {
    if (merged_into >= 0)
      ctx->uwFocusLine = uint16_t(merged_into + 1);
    else if (ins_mode != kInsAppend)
      ctx->uwFocusLine = uint16_t(index + 1);
  }

  // A main item's group is the one the next condiments follow; a condiment
  // settles its main item and marks it as having condiments.
  if (!condiment) {
    ctx->ubLastMainGroup = rec.ubGroup;
  } else {
    if (ItemRec(t, main_item)->slMult == 0) SettleCondimentMain(ctx, main_item);
    ItemRec(t, main_item)->ubFlag30 |= kItm30SubCon;
  }
  // A group that requires a condiment makes it due; a group that validates
  // asks for the validation.
  if (group[kSgSale] & kSgCondReq)
    ctx->ubCondState |= kCondRequired;
  else
    ctx->ubCondState &= uint8_t(~kCondRequired);
  if (group[kSgAllow] & stgrp::kCompValidation) pend.ubFlags2 |= kPend2Valid;
  // The kitchen entry (not for waste or promotion).
  if (!waste && !promo) {
    if (ins_mode != kInsAppend || appended) ConsoleTrace("SaveKitem. (%d)\n\r", appended ? waiting.printed : index);
    // With the kitchen table full the item stays registered without kitchen
    // output, and the operator is told.
    const bool in_place = ins_mode != kInsAppend && !appended;
    if (int rc = in_place ? SaveKitemInPlace(ctx, index) : SaveKitem(ctx, index); rc < 0) DispRegErr(ctx, rc);
  }
  // Levels, modifiers and the kitchen period go back to their defaults as
  // the level options ask.
  CheckLevels(ctx, 0, 1, key->swCode);
  // The state, the seat and the validation kind after an item.
  ctx->ubState = ctx->ubPreState = waste ? ST_WASTE : ST_START;
  if ((group[kSgSale] & kSgSingle) && !(ctx->ubSeatState & kSeatItemDone)) ctx->ubSeatState |= kSeatSingleItem;
  ctx->ubSeatState |= kSeatItemDone;
  if (!FkOn(ReadFuncKey(kFuncSeatNo), fk::stay::kStayDown)) ctx->ubSeatState &= uint8_t(~kSeatEntered);
  ctx->ubCurrentSeat = seat;
  ctx->uwFreeItemIdx = 0;
  xValBuf.ubKind = waste ? kValKindWaste : kValKindPlu;
  // Mix and match for the new line.
  int16_t mnm = -1;
  if (int rc = CheckMNM(ctx, ItemRec(t, index), 1, 0, &mnm); rc < 0) return rc;
  return 0;
}

int ChkRepeat(remote_global* ctx, key_event* key, int32_t* price, int* mode) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t->count <= ctx->uwFirstOpen || ctx->ubState == ST_COUPON) return 0;
  const itemz_rec* last = ItemRec(t, LastLineSlot(ctx));
  if (last->ubType != ITM_PLU) return 0;
  if (last->ubFlag2 & (kItm2Corrected | kItm2PvVoid | kItm2Return | kItm2PcntKeyMask)) return 0;
  if ((last->ubTax & kItm28Netted) || (last->ubFlag29 & kItm29Link) || (last->ubFlag4 & kItm4Free) ||
      (last->ubFlag30 & kItm30Waste))
    return 0;
  uint8_t group[stgrp::kSize] = {};
  if (!LineStatusGroup(last, group) || (group[kSgKind] & (stgrp::kScaleable | stgrp::kGallonage))) return 0;
  const bool same_code = key->swCode == ctx->uwLastCode;
  const bool both_keys = IsPluKey(key->swCode) && IsPluKey(ctx->uwLastCode);
  if (!same_code && !both_keys) return 0;
  if (key->swCode == kFuncPlu) {
    if (BcdChg(UA, last->aubCode, kPluCodeLen, key->acDigits, 2 * kPluCodeLen + 1) < 0) return 0;
  } else if (IsPluKey(key->swCode)) {
    uint8_t code[kPluCodeLen] = {};
    Nlu2Plu(ctx, code, key->swSubCode, key->swCode, ctx->ubKbdLevel - 1);
    if (std::memcmp(code, last->aubCode, kPluCodeLen) != 0) return 0;
  } else {
    return 0;
  }
  *price = last->slPrice;
  *mode = 1;
  return 0;
}

int ChkPluSale(remote_global* ctx, itemz_rec* rec, const uint8_t* group, int32_t price, int mode) {
  const bool scaleable = group[kSgKind] & stgrp::kScaleable;
  const bool promo = ctx->xPendReg.ubFlags & kPendPromo;
  if (scaleable)
    if (int rc = GetScale(ctx, rec, price, group); rc < 0) return rc;
  if (scaleable && (group[kSgKind] & stgrp::kGallonage)) return kErrWrongSequence;
  if (promo && !(group[kSgAllow] & kSgPromo)) return kErrPromoNotAllowed;
  if ((ctx->ubSaleMode & kSaleModeWaste) && !(group[kSgAllow] & kSgWaste)) return kErrWasteNotAllowed;
  uint8_t& marks = ctx->ubCondState;
  if (mode != 1) marks &= uint8_t(~kCondNonAddUsed);
  const bool satisfied = (marks & kCondNonAddNow) || (mode == 1 && (marks & kCondNonAddUsed));
  if ((group[kSgNonAdd] & kSgNonAddReq) && !satisfied && !promo) return kErrNonAddNumberRequired;
  if (marks & kCondNonAddNow) marks = uint8_t((marks & ~kCondNonAddNow) | kCondNonAddUsed);
  return 0;
}

int GetScale(remote_global* ctx, itemz_rec* rec, int32_t price, const uint8_t* group) {
  reg_pend& pend = ctx->xPendReg;
  if (!(pend.ubFlags & kPendWeight)) {
    if (!(group[kSgKind] & kSgAutoScale)) return kErrScaleRequired;
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = kFuncScale;
    ev.swSubCode = kSubCodeAutoScale;
    const int tare = (group[kSgTare] >> 4) * 10 + (group[kSgTare] & 0x0F);
    if (tare >= 1 && tare <= 19) {
      ev.acDigits[0] = char(tare >= 10 ? '0' + tare / 10 : '0' + tare);
      if (tare >= 10) ev.acDigits[1] = char('0' + tare % 10);
    }
    // The scale shows the price while it weighs.
    const int32_t held = pend.slWeight;
    pend.slWeight = price;
    if (int rc = RegFuncScaleSub(ctx, &ev); rc < 0) {
      pend.slWeight = held;
      return rc;
    }
  }
  rec->slQty = pend.slWeight;
  rec->ubFlag3 = uint8_t((rec->ubFlag3 & 0xCF) | ((pend.ubWeightDec & 0x03) << 4));
  if (pend.ubFlags2 & kPend2WeightLb) rec->ubFlag3 |= kItm3Pound;
  if ((pend.ubWeightDec & 0x03) != 3) rec->ubFlag29 |= kItm29NotThreeDec;
  return 0;
}

int GetSameSoldCount(remote_global* ctx, key_event* key, int32_t* sum, int32_t price, int* found, int kind) {
  *sum = 0;
  *found = 0;
  uint8_t code[kPluCodeLen];
  if (!KeyPluCode(ctx, key, code)) return key->swCode == kFuncPlu ? kErrBadValue : 0;
  MkSizeModi(ctx, code);
  itemz_tbl* t = ctx->pxItemzTbl;
  int64_t total = 0;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType != ITM_PLU || IsVoidAble(ctx, r) != 0 || std::memcmp(r->aubCode, code, kPluCodeLen) != 0) continue;
    const bool free_item = r->ubFlag4 & kItm4Free;
    if (kind == 1) {
      if (free_item || (r->ubFlag3 & kItm3InCheck)) continue;
      total += r->slQty;
      *found = 1;
    } else if (r->slPrice == price) {
      if (free_item) {
        total -= r->slQty;
      } else {
        total += r->slQty;
        *found = 1;
      }
    }
  }
  *sum = int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  return 0;
}

int CalMulDivCount(remote_global* ctx, const itemz_rec* rec, int32_t* count, int32_t* factor) {
  const reg_pend& pend = ctx->xPendReg;
  int32_t div = rec->slDiv;
  int div_dec = rec->ubDecimals >> 4;
  if (div == 0) {
    div = pend.slDiv;
    div_dec = pend.ubDivDec;
  }
  int32_t mult = rec->slMult;
  int mult_dec = rec->ubDecimals & 0x0F;
  if (mult == 0) {
    mult = pend.slMult;
    mult_dec = pend.ubMultDec;
  }
  // D = div / 10^div_dec, 1 without a divisor.
  const __int128 d_num = div != 0 ? div : 1;
  const __int128 d_den = div != 0 ? Pow10(div_dec) : 1;
  if (int rc = RoundRatio(100 * d_den, d_num, ROUND_HALF_UP, factor); rc < 0) return rc;
  if (mult == 0) {
    *count = 100;
    return 0;
  }
  return RoundRatio(__int128(mult) * 100 * d_den, __int128(Pow10(mult_dec)) * d_num, ROUND_SPLIT, count);
}

int GetNextMainItem(remote_global* ctx, int from, int to, int backward, int mode, int nth, int kind) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->count == 0) return -1;
  if (backward ? from < to : from > to) return -1;
  const int step = backward ? -1 : 1;
  const int first = std::clamp(from, 0, t->count - 1);
  const int last = std::clamp(to, 0, t->count - 1);
  const bool every_line = kind == 4 || kind == 5 || kind == 8;
  // A PLU line without a quantity of its own (a registration merged into a
  // line above) neither qualifies nor ends these searches; a sale of like
  // items is mostly such lines, passed over here at the cost of two loads.
  const bool pass_merged = mode == 0 && kind != 0 && kind != 4 && kind != 5;
  int seen = 0, latest = -1;
  for (int i = first; backward ? i >= last : i <= last; i += step) {
    if (pass_merged) {
      // A PLU line (type 0 or 1) with a quantity of 0, in one test.
      static_assert(ITM_PLU == 0 && ITM_PLU2 == 1);
      i = PassLines(t, i, last + step, step,
                    [](const itemz_rec* r) { return (uint32_t(r->slQty) | (r->ubType & ~1u)) == 0; });
      if (i == last + step) break;
    }
    const itemz_rec* r = ItemRec(t, i);
    if (!every_line) {
      if ((r->ubFlag2 & kItm2NoDisp) && kind != 7) continue;
      if (r->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) continue;
      if (r->ubFlag7 & kItm7PaidMask) continue;
    }
    const bool plu = IsPlu(r);
    bool qualifies = false;
    if (mode == 0) {
      if (r->ubType == ITM_PROMO || r->ubType == ITM_TEXT) continue;
      const bool tip = r->ubType == ITM_TIP;
      if (!plu && !tip) {
        // Any other line ends the search.
        if (nth == 0 && !(kind == 4 && r->ubType == ITM_LINE)) return i;
        continue;
      }
      if (tip && (kind == 4 || kind == 8)) return i;
      if (kind == 4 && (r->ubFlag2 & kItm2Corrected)) continue;
      if (kind != 0 && kind != 4 && kind != 5 && r->slQty == 0) continue;
      if (kind == 2 || kind == 3 || kind == 6)
        qualifies = true;
      else if (kind == 7)
        qualifies = !IsCondimentLine(r);
      else
        qualifies = plu && !IsCondimentLine(r) && !(r->ubTax & kItm28Netted) && !(r->ubFlag4 & kItm4Free);
    } else {
      if (plu) {
        qualifies = !(r->ubFlag29 & kItm29Link) && !IsCondimentLine(r);
      } else {
        const bool excluded = r->ubType == ITM_TAXBYTE || r->ubType == ITM_MULT || r->ubType == ITM_CORR ||
                              r->ubType == ITM_MNM || r->ubType == ITM_TEXT ||
                              (r->ubType == ITM_PCNT && ((uint32_t(r->slReg) >> 27) & 1));
        if (excluded && i == last) return -1;
        qualifies = !excluded;
      }
      if (kind == 6 && (r->ubFlag4 & kItm4Master)) qualifies = true;
    }
    if (!qualifies) continue;
    latest = i;
    if (nth == 0 || ++seen == nth) return i;
  }
  return nth > 0 && (kind == 2 || kind == 6) ? latest : -1;
}

void MarkCondimentMain(remote_global* ctx, int i) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const itemz_rec* r = ItemRec(t, i);
  if (!IsCondimentLine(r) || IsUpable(r) != 0) return;
  const int m = i > 0 ? GetNextMainItem(ctx, i - 1, 0, 1, 0, 0, 1) : -1;
  if (m >= 0 && IsPlu(ItemRec(t, m))) ItemRec(t, m)->ubFlag30 |= kItm30SubCon;
}

void InitPizzaVars(remote_global* ctx) {
  trans_opt& o = ctx->xTransOpt;
  std::fill(std::begin(o.auwPizzaIdx), std::end(o.auwPizzaIdx), uint16_t(0));
  std::fill(std::begin(o.aslPizzaAmt), std::end(o.aslPizzaAmt), 0);
  o.uwPizzaCnt = 0;
  ctx->uwFreeItemIdx = 0;
  ctx->ubBogoPass = 0;
}

void CheckDonutCnt(remote_global* ctx, const tax_able* taxables, tax_able* dst, int n) {
  std::memmove(dst, taxables + n, sizeof *dst);
  AddOneTaxable(PendingTaxable(ctx), dst, 1, 1);
}

void FillSpace(char* text, int len) {
  const int n = len != 0 ? len : int(std::strlen(text));
  for (int i = 0; i < n; ++i)
    if (text[i] == '\0') text[i] = ' ';
}

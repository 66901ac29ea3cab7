#include "engine/sale/line_amounts.h"

#include <cstring>
#include <string>

#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "engine/core/report_counters.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key_opts.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"
#include "store/text_fmt.h"

namespace {

// Counter numbers (financial / employee).
constexpr uint16_t kFinPcnt1 = 63, kEmpPcnt1 = 23;
constexpr uint16_t kFinCouponSales = 167;
constexpr uint16_t kFinNetSales = 73, kEmpNetSales = 0;
constexpr uint16_t kFinGrossSales = 86, kEmpGrossSales = 45;
constexpr uint16_t kFinCashInDrawer = 102, kEmpCashInDrawer = 61;
constexpr uint16_t kFinDrawer1 = 136, kEmpDrawer1 = 95;
constexpr uint16_t kFinTipTotal = 147, kEmpTipTotal = 106;
constexpr int kFin = 4, kEmp = 3;

using i128 = __int128;

long BcdValue(const uint8_t* bcd, int bytes) {
  int32_t v = 0;
  return BcdChg(UL, bcd, uint16_t(bytes), &v, 4) == 0 ? v : 0;
}

bool ReadPlu(int record, price_plu_main* plu) {
  *plu = price_plu_main{};
  return GetFileRec(F_PLU, uint16_t(record), 1, plu) == 1;
}

// Price of entry `entry` of a PLU record; 0 for an entry the allocation lacks.
int32_t EntryPrice(const price_plu_main& plu, int entry) {
  const int levels = (PluRecSize() - 57) / 7;
  if (entry < 0 || entry >= levels || entry >= 5) return 0;
  return int32_t(BcdValue(plu.axLevel[entry].aubPrice, 4));
}

bool InPromotionPass(const remote_global* ctx) { return ctx->ubPromoPass || ctx->ubBogoPass; }

uint8_t Negate(int pass) { return (pass & 1) ? 1 : 0; }

}  // namespace

// num / den rounded the way a computed packed-BCD value is: the truncated
// integer part, its last digit with the sign nibble, and the first two
// fraction digits go to RoundFunc. -51 when the result leaves 32 bits.
int RoundRatio(__int128 num, __int128 den, int kind, int32_t* out) {
  if (den == 0) return kErrRangeOver;
  if (den < 0) num = -num, den = -den;
  const bool negative = num < 0;
  const __int128 mag = negative ? -num : num;
  const __int128 whole = mag / den;
  if (whole > INT32_MAX) return kErrRangeOver;
  const int frac = int((mag % den) * 100 / den);
  const uint8_t last = uint8_t((int(whole % 10) << 4) | (negative ? 0x0D : 0x0C));
  const uint8_t first_frac = uint8_t(((frac / 10) << 4) | (frac % 10));
  *out = RoundFunc(negative ? -int32_t(whole) : int32_t(whole), last, first_frac, kind);
  return 0;
}

int32_t SaleRunningTotal(remote_global* ctx) { return TransTaxBlk(ctx)->axAble[TAX_REC_SALE].slTotal; }

int MakePluSign(const itemz_rec* rec, int32_t* amount) {
  int flips = 0;
  if (rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) ++flips;
  if (rec->ubFlag2 & kItm2Return) ++flips;
  if (rec->ubFlag4 & kItm4NegPlu) ++flips;
  if (rec->ubFlag30 & kItm30Promo) ++flips;
  if (rec->ubTax & kItm28Netted) ++flips;
  if (rec->ubFlag3 & kItm3VoidMode) ++flips;
  if (flips % 2 == 0 || *amount == 0) return 0;
  *amount = -*amount;
  return 1;
}

int CalMulDiv(remote_global* ctx, const itemz_rec* rec, int32_t qty_amount[2]) {
  if (rec->slMult == 0 && rec->slDiv == 0) return 0;
  int32_t mult = rec->slMult;
  int mult_dec = rec->ubDecimals & 0x0F;
  if (mult == 0) {
    // A split line without its own multiplier takes the pending one.
    mult = ctx->xPendReg.slMult != 0 ? ctx->xPendReg.slMult : 1;
    mult_dec = ctx->xPendReg.slMult != 0 ? ctx->xPendReg.ubMultDec : 0;
  }
  const int32_t div = rec->slDiv != 0 ? rec->slDiv : 1;
  const int div_dec = rec->ubDecimals >> 4;
  // F = (M / 10^dm) / (D / 10^dd)
  const i128 num = i128(mult) * Pow10(div_dec);
  const i128 den = i128(div) * Pow10(mult_dec);
  int32_t qty = 0, amount = 0;
  if (int rc = RoundRatio(i128(qty_amount[0]) * num, den, ROUND_SPLIT, &qty); rc < 0) return rc;
  if (int rc = RoundRatio(i128(qty_amount[1]) * num, den, ROUND_SPLIT, &amount); rc < 0) return rc;
  qty_amount[0] = qty;
  qty_amount[1] = amount;
  return 0;
}

int PluItemz(remote_global* ctx, itemz_tbl* items, int index, tax_blk* taxes, itemz_work* work, int pass) {
  itemz_rec* rec = ItemRec(items, index);
  itemz_aux* aux = ItemAux(items, index);
  // The PLU and its status group.
  if (rec->ubType == ITM_PLU && rec->uwPluRec > kNotFoundPluRec) return kErrNoData;
  price_plu_main plu{};
  if (int rc = GetFileRec(F_PLU, rec->uwPluRec, 1, &plu); rc < 0) return rc;
  if (rec->uwStatus == 0) return kErrBadValue;
  uint8_t group[stgrp::kSize] = {};
  if (int rc = GetFileRec(F_PLU_ST, uint16_t(rec->uwStatus - 1), 1, group); rc < 0) return rc;
  const bool scaleable = group[14] & stgrp::kScaleable;
  const bool gallonage = group[14] & stgrp::kGallonage;
  const bool memo = group[14] & stgrp::kMemo;

  // NV image to print.
  const long nv = BcdValue(group + stgrp::kNvImageByte, 1);
  if (nv >= 1 && nv <= 99 && (plu.ubFlags & kPluNvImage) && pxData != nullptr)
    pxData[sysvar::kBitmapPrintList + uint32_t(nv - 1)] = uint8_t(nv);

  // One unit at the unit price, scaled by the multiplier and divisor.
  int32_t qa[2] = {100, rec->slPrice};
  if (int rc = CalMulDiv(ctx, rec, qa); rc < 0) return rc;
  // Weight W and units Q: amount = price x W x Q, quantity = 100 x W x Q.
  if (scaleable) {
    const i128 weight = rec->slQty;
    if (int rc = RoundRatio(i128(rec->slPrice) * weight * qa[0], 1000 * 100, ROUND_HALF_UP, &qa[1]); rc < 0)
      return rc;
    if (int rc = RoundRatio(weight * qa[0], 1000, ROUND_HALF_UP, &qa[0]); rc < 0) return rc;
  }
  // Signs: a return turns the quantity over, and so does a correction or a
  // void (not on a gallonage line); then the amount takes the line's sign.
  if (!gallonage) {
    if (rec->ubFlag2 & kItm2Return) qa[0] = -qa[0];
    if ((rec->ubFlag2 & (kItm2Corrected | kItm2PvVoid)) || (rec->ubFlag3 & kItm3VoidMode)) qa[0] = -qa[0];
  }
  MakePluSign(rec, &qa[1]);
  work->slQty = qa[0];
  work->slAmount = qa[1];

  // The extended amount (after multiplication or weight) keeps the sale
  // within its limit; checked before anything is posted.
  if ((pass == 0) && !InPromotionPass(ctx)) {
    const int64_t total = int64_t(SaleRunningTotal(ctx)) + qa[1];
    if (total > kSaleAmountLimit || total < -kSaleAmountLimit) return kErrRangeOver;
  }

  // Taxable amounts and the line's taxes.
  if (!memo) {
    Tax2Able(ctx, &work->slQty, rec, taxes, qa[1], pass);
    tax_able taxable;
    CheckDonutCnt(ctx, taxes->axAble, &taxable, TAX_REC_SALE);
    int32_t amounts[kTaxCount + 1] = {};
    if (int rc = GetTaxAmt(ctx, &taxable, amounts, 0); rc < 0) return rc;
    std::memcpy(taxes->aslTax[0], amounts, sizeof amounts);
  }

  // Sale flags and the counters of a netting percent key.
  if (!InPromotionPass(ctx)) {
    if (rec->ubFlag4 & kItm4NegPlu) ctx->ulTransKind |= 0x200;  // the sale has negative items
    const int key = rec->ubFlag2 >> 4;
    if ((rec->ubTax & kItm28Netted) && key >= 1 && key <= 10) {
      AdCntl2(ctx, qa[0] / 100, qa[1], uint16_t(kFinPcnt1 + key - 1), kFin, uint16_t(kEmpPcnt1 + key - 1), kEmp,
              Negate(pass));
      AdCntl1(ctx, qa[0] / 100, qa[1], kFinCouponSales, kFin, Negate(pass));
    }
  }

  // The line's computed values.
  const bool netted = rec->ubTax & kItm28Netted;
  aux->slAmount = (netted && (rec->ubFlag3 & kItm3VoidMode)) ? -qa[1] : qa[1];
  aux->slBackupAmt = qa[1];
  aux->slQty = qa[0];
  const int entry = rec->ubFlag29 & kItm29EntryMask;
  const long level = entry < 5 ? BcdValue(&plu.axLevel[entry].ubLevel, 1) : 0;
  aux->ubDecimals = uint8_t((aux->ubDecimals & kAuxKpCorr) | (level & 0x1F));
  std::memcpy(aux->acDesc, plu.acDesc, sizeof aux->acDesc);

  // Mix and match.
  int result = 0;
  const int table = int(BcdValue(plu.aubMnmTable, 2));
  if (IsMNMValid(table, plu.aubPluCode)) {
    int16_t found = -1;
    const int rc = CheckMNM(ctx, rec, 2, pass, &found);
    if (rc < 0) return rc;
    if (rc == kItemzRedoMnm && found >= 0 && pass < 2) result = kItemzRedoMnm + found;
  }

  // While serving, a main item's group (no condiment's) is the one the next
  // condiments follow.
  if (ctx->ubServe && !(group[13] & stgrp::kCondiment)) ctx->ubLastMainGroup = rec->ubGroup;
  return result;
}

int TipItemz(remote_global* ctx, itemz_tbl* items, int index, itemz_work* work, int pass) {
  const itm_tip* tip = reinterpret_cast<const itm_tip*>(ItemRec(items, index));
  int32_t amount = tip->slAmount;
  if (tip->aubHead[3] & kItm3VoidMode) amount = -amount;
  work->slQty = 100;
  work->slAmount = amount;

  const uint8_t neg = Negate(pass);
  AdCntl2(ctx, 1, amount, kFinTipTotal, kFin, kEmpTipTotal, kEmp, neg);
  if (tip->ubOpt & kTip29PaidOut) {
    AdCntl2(ctx, 0, -amount, kFinCashInDrawer, kFin, kEmpCashInDrawer, kEmp, neg);
    if (tip->ubDrawer >= 1 && tip->ubDrawer <= 3)
      AdCntl2(ctx, 0, -amount, uint16_t(kFinDrawer1 + tip->ubDrawer - 1), kFin,
              uint16_t(kEmpDrawer1 + tip->ubDrawer - 1), kEmp, neg);
  }
  if (tip->ubOpt & kTip29Gross) AdCntl2(ctx, 0, amount, kFinGrossSales, kFin, kEmpGrossSales, kEmp, neg);
  else AdCntl2(ctx, 0, -amount, kFinNetSales, kFin, kEmpNetSales, kEmp, neg);

  // Straight into the sale total and the taxable amounts of its taxes.
  const int32_t posted = neg ? -amount : amount;
  tax_able& sale = TransTaxBlk(ctx)->axAble[TAX_REC_SALE];
  sale.slTotal += posted;
  for (int k = 0; k < 5; ++k)
    if (tip->ubTax & fk::tip::kTaxable1to5[k]) sale.aslTaxable[k] += posted;
  if (tip->ubOpt & kTip29Tax6) sale.aslTaxable[5] += posted;
  return 0;
}

int CalItemTtlAmt(remote_global* ctx, int index, int32_t* amount) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (index < 0 || index >= t->count) return kErrRangeOver;
  const itemz_rec* rec = ItemRec(t, index);
  const itemz_aux* aux = ItemAux(t, index);
  uint8_t group[stgrp::kSize] = {};
  if (rec->uwStatus != 0) {
    if (int rc = GetFileRec(F_PLU_ST, uint16_t(rec->uwStatus - 1), 1, group); rc < 0) return rc;
  }
  const bool gallonage = group[14] & stgrp::kGallonage;
  const bool netted = rec->ubTax & kItm28Netted;
  const int32_t price = (netted || gallonage) ? aux->slAmount : rec->slPrice;
  if (gallonage) {
    *amount = price;
    return 2;
  }
  if (rec->ubFlag30 & kItm30InStore) {
    if (rec->slMult == 0) {
      *amount = price;
      return 0;
    }
    // The barcode's price stands for an implied quantity of the PLU.
    price_plu_main plu;
    int32_t plu_price = 0;
    if (rec->uwPluRec <= kNotFoundPluRec && ReadPlu(rec->uwPluRec, &plu))
      plu_price = EntryPrice(plu, rec->ubFlag29 & kItm29EntryMask);
    int32_t qa[2] = {100, price};
    if (plu_price != 0 && RoundRatio(i128(price) * 100, plu_price, ROUND_SPLIT, &qa[0]) < 0) return kErrRangeOver;
    if (int rc = CalMulDiv(ctx, rec, qa); rc < 0) return rc;
    *amount = qa[1];
    return 0;
  }
  const bool scaleable = group[14] & stgrp::kScaleable;
  // A line that holds just the quantity its own multiplier (and split
  // divisor) gives charges the unit price through them: a third decimal or
  // a split price leaves the hundredths of that quantity rounded.
  if (rec->slMult != 0 && !scaleable && !netted && rec->slQty != 0) {
    int32_t qa[2] = {100, price};
    if (int rc = CalMulDiv(ctx, rec, qa); rc < 0) return rc;
    if (rec->slQty == qa[0] || rec->slQty == -qa[0]) {
      *amount = rec->slQty == qa[0] ? qa[1] : -qa[1];
      return 0;
    }
  }
  return RoundRatio(i128(price) * rec->slQty, scaleable ? 1000 : 100, ROUND_SPLIT, amount);
}

std::string ChargedQtyText(remote_global* ctx, const itemz_rec* rec, int32_t qty) {
  if ((rec->ubType != ITM_PLU && rec->ubType != ITM_PLU2) || rec->slMult <= 0 || rec->slDiv < 0 || qty == 0 ||
      (rec->ubFlag30 & kItm30InStore))
    return {};
  uint8_t group[stgrp::kSize] = {};
  if (rec->uwStatus != 0 && !LineStatusGroup(rec, group)) return {};
  if (group[14] & (stgrp::kScaleable | stgrp::kGallonage)) return {};
  // The factor (M / 10^dm) / (D / 10^dd) that CalMulDiv charges, in
  // thousandths; hundredths tell a factor without a third decimal, and
  // none tells one of more decimals (a pack of 3).
  const i128 num = i128(rec->slMult) * Pow10(rec->ubDecimals >> 4) * 1000;
  const i128 den = i128(rec->slDiv != 0 ? rec->slDiv : 1) * Pow10(rec->ubDecimals & 0x0F);
  if (num % den != 0 || (num / den) % 10 == 0 || num / den > INT32_MAX) return {};
  // Only the quantity of one registration is charged at that factor.
  int32_t qa[2] = {100, 0};
  if (CalMulDiv(ctx, rec, qa) < 0 || (qty != qa[0] && qty != -qa[0])) return {};
  const std::string digits = (qty < 0 ? "-" : "") + std::to_string(int64_t(num / den));
  char text[24];
  if (AdjDecimal(digits.c_str(), text, sizeof text, 3) < 0) return {};
  return text;
}

int GetSeatTtl(remote_global* ctx, tax_blk* taxes, int seat, int from, int to, int discountable_only, int paid) {
  itemz_tbl* main = ctx->pxItemzTbl;
  itemz_tbl* promo = ctx->pxVxItemz;
  int posted = 0;
  for (int i = from; i < to; ++i) {
    itemz_tbl* t = i < main->count ? main : promo;
    const int at = i < main->count ? i : i - main->count;
    if (at >= t->count) break;
    const itemz_rec* rec = ItemRec(t, at);
    if (rec->ubType != ITM_PLU && rec->ubType != ITM_MNM && rec->ubType != ITM_PCNT) continue;
    if (IsUpable(rec) != 0) continue;
    if (((rec->ubFlag7 & kItm7PaidMask) != 0) != (paid != 0)) continue;
    if (!CompSeatNum(rec->ubSeat, uint8_t(seat))) continue;
    if (discountable_only && rec->ubType == ITM_PLU) {
      uint8_t group[stgrp::kSize];
      if (LineStatusGroup(rec, group) && !(group[15] & stgrp::kAllowDiscount)) continue;
    }
    const itemz_aux* aux = ItemAux(t, at);
    const int32_t work[2] = {aux->slQty, aux->slAmount};
    Tax2Able(ctx, work, rec, taxes, aux->slAmount, 2);
    posted = 1;
  }
  return posted;
}

void UpGrossFinClk(remote_global* ctx, int is_hash, int32_t count, int32_t amount, int pass, int kind) {
  const bool gross = kind == 0;
  const uint16_t fin = gross ? kFinGrossSales : kFinNetSales;
  const uint16_t emp = gross ? kEmpGrossSales : kEmpNetSales;
  const uint8_t neg = Negate(pass);
  if (!is_hash) {
    AdCntl2(ctx, count, amount, fin, kFin, emp, kEmp, neg);
    return;
  }
  const bool adds = Opt(gross ? gen::hash::kAddsToGrossSaleTotal : gen::hash::kAddsToNetSaleTotal);
  if (adds) AdCntl1(ctx, count, amount, fin, kFin, neg);
  if (adds || Opt(gen::hash::kUpdatesEmployeeReport)) AdCntl1(ctx, count, amount, emp, kEmp, neg);
}

int MkGasCnt(remote_global* ctx, int32_t price, int32_t* count, int index) {
  *count = 0;
  if (price <= 0) return kErrRangeOver;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (index < 0 || index >= t->count) return kErrRangeOver;
  // count = amount / (price / 1000)
  if (int rc = RoundRatio(i128(ItemAux(t, index)->slAmount) * 1000, price, ROUND_HALF_UP, count); rc < 0)
    return rc;
  if (ItemRec(t, index)->ubFlag30 & kItm30Promo) *count = -*count;
  return 0;
}

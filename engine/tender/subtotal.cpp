/*
 * Settles pizza pairs, then works out the amount due and shows it on the screen lines and the
 * pole. The SUBTOTAL handler first puts the item lines in order and pairs the pizzas; while pairs
 * are recorded in xTransOpt it stops there with 0 and shows nothing. Otherwise it takes off
 * deposits, applies rounding and either hands the amount back or prints, flags and displays it. A
 * marker code and sub-code in the event select the hand-back run, so both uses share one
 * calculation.
 */
#include "engine/tender/subtotal.h"

#include <cstring>
#include <string>

#include "devices/pole_display.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_order.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"

namespace {

constexpr int kComputeOnlyCode = 169;
constexpr int kComputeOnlySub = -123;

int32_t ItemI32(const uint8_t* rec, int offset) {
  int32_t v;
  std::memcpy(&v, rec + offset, 4);
  return v;
}

// PLU status group of an item and its options.
bool StatusGroup(const uint8_t* rec, uint8_t group[36]) {
  // The status number in the item is 1-based: 5 reads record 4, and 0 means the item has no status
  // group, so it must be refused before the subtraction.
  uint16_t n;
  std::memcpy(&n, rec + 32, 2);
  return n >= 1 && GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, group) == 1;
}

}  // namespace

int CheckPizzaLink(remote_global* ctx) {
  trans_opt& opt = ctx->xTransOpt;
  if (opt.uwPizzaCnt == 0) InitPizzaVars(ctx);
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;

  int a = -1, b = -1;            // open pizzas
  int32_t amt_a = 0, amt_b = 0;  // their running amounts with toppings
  int32_t own_a = 0, own_b = 0;  // their own amounts
  // Records the pair A-B; false when the pair table is full.
  auto close_pair = [&]() {
    if (opt.uwPizzaCnt >= kMaxPizzaPairs) return false;
    // Pizzas are compared with their toppings, but the amount recorded is the pizza's own. With A
    // at 1000 plus a 300 topping and B at 1200, B is the smaller (1200 against 1300) and 1200 is
    // stored. On a tie the later pizza is taken.
    const bool b_smaller = amt_b <= amt_a;
    const int idx = b_smaller ? b : a;
    opt.auwPizzaIdx[opt.uwPizzaCnt] = uint16_t(idx);
    opt.aslPizzaAmt[opt.uwPizzaCnt] = b_smaller ? own_b : own_a;
    ++opt.uwPizzaCnt;
    // Bit 0x80 takes both pizzas out of later walks, so pressing SUBTOTAL again cannot pair them
    // twice.
    t->items[size_t(a) * kItemzRecSize + 4] |= 0x80;
    t->items[size_t(b) * kItemzRecSize + 4] |= 0x80;
    return true;
  };
  for (int i = 0; i < t->count; ++i) {
    uint8_t* rec = t->items + size_t(i) * kItemzRecSize;
    if (rec[0] != 0 || (rec[4] & 0x80) || IsUpable(reinterpret_cast<const itemz_rec*>(rec)) != 0) continue;
    uint8_t group[36];
    if (!StatusGroup(rec, group) || !(group[19] & 0x04)) continue;
    const int32_t amount = ItemI32(rec, 8);
    if (group[13] & 0x08) {  // a topping belongs to the open pizza
      // A topping counts toward the pizza opened last; one that comes before any open pizza is
      // ignored.
      if (b >= 0) amt_b += amount;
      else if (a >= 0) amt_a += amount;
      continue;
    }
    if (a < 0) {
      a = i, amt_a = own_a = amount;
    } else if (b < 0) {
      b = i, amt_b = own_b = amount;
    } else {
      // A pair is closed when the third pizza turns up, not at the second, because toppings of B
      // may still follow it. The third pizza then opens the next pair.
      if (!close_pair() || opt.uwPizzaCnt >= kMaxPizzaPairs) return 0;
      a = i, amt_a = own_a = amount;
      b = -1, amt_b = own_b = 0;
    }
  }
  // The last pair has no following pizza to close it. A single pizza left over stays unmarked and
  // can pair in a later run. When the table is full the function leaves before ubPizzaPending is
  // cleared.
  if (a >= 0 && b >= 0 && (!close_pair() || opt.uwPizzaCnt >= kMaxPizzaPairs)) return 0;
  ctx->ubPizzaPending = 0;
  return 0;
}

// Even the compute-only run orders the lines and may mark pizzas, so it does change the sale.
int RegFuncSubTtl(remote_global* ctx, key_event* ev) {
  PutLinesInOrder(ctx);
  CheckPizzaLink(ctx);
  if (ctx->xTransOpt.uwPizzaCnt != 0) return 0;
  const bool compute_only = ev->swCode == kComputeOnlyCode && ev->swSubCode == kComputeOnlySub;
  if (!compute_only) SendSttlKp(ctx);
  int32_t amount = 0;
  if (int rc = MakeSubTtlAmt(ctx, 0, &amount, nullptr, 1); rc < 0) return rc;
  if (IsDeposit(ctx)) amount -= ctx->aslDeposit[0] + ctx->aslDeposit[1] + ctx->aslDeposit[2];
  if (Opt(gen::kActivateRoundingOnSubtotal)) amount = TendRoundAmt(amount);
  if (compute_only) {
    // The marker is removed so that the same event, if used again, runs as a normal key.
    ev->swSubCode = 0;
    return amount;
  }
  if (Opt(valid::kPrintSubtotalOnKey)) {
    uint8_t item[kItemzRecSize] = {};
    item[0] = 9;
    item[2] = item[3] = 0x08;
    const int16_t code = ev->swCode;
    std::memcpy(item + 28, &code, 2);
    // The printed line may differ from the displayed amount: with the option on it carries the
    // taxable total instead.
    int32_t line_amount = amount;
    if (Opt(tax::kPrintSubtotalWithoutTax)) {
      line_amount = TransTaxBlk(ctx)->axAble[TAX_REC_SALE].slTotal;
    }
    std::memcpy(item + 32, &line_amount, 4);
    if (int rc = Itemz2Buffer(ctx, reinterpret_cast<const itemz_rec*>(item), kInsAppend, nullptr); rc < 0)
      return rc;
  }
  ctx->aubDispBlk[5] |= 0x01;  // the subtotal is shown
  ctx->xPendReg.ubSubtotal = 1;  // sale discounts may follow

  char amt[41];
  MakeAmtSym(amount, amt, sizeof amt, 0, 99);
  char name[kFuncNameLen + 1] = {};
  std::memcpy(name, ReadFuncKey(218).acName, kFuncNameLen);
  // Label on the left, amount on the right of a field.
  auto label_amount = [&](size_t width) {
    // The amount has priority and the label gives way: in a field of 20, an amount of 6 characters
    // leaves 14 for the label.
    std::string a(amt), l(name);
    if (a.size() > width) a.resize(width);
    if (l.size() + a.size() > width) l.resize(width - a.size());
    return l + std::string(width - l.size() - a.size(), ' ') + a;
  };
  std::string note = label_amount(20);
  if (Opt(gen::kDisplayItemCount)) {
    std::string count = "(";
    count += std::to_string(GetRealPluCnt(ctx));
    count += ')';
    // The count is pushed to the right end of 32 characters: a note of 20 and "(3)" get 9 blanks
    // between them. The comparison keeps the unsigned subtraction from wrapping.
    note.append(note.size() + count.size() < 32 ? 32 - note.size() - count.size() : 0, ' ');
    note += count;
  }
  DspNotification(ctx, note.c_str());
  DspQpdBottom(ctx, label_amount(40).c_str());
  // Pole: the label with the amount, the amount on line 2; a narrow pole
  // takes the amount right-justified in 11 beside the label.
  if (CheckPole()) {
    const std::string a(amt);
    DispPole(ctx, 0, name, (a.size() < 11 ? std::string(11 - a.size(), ' ') + a : a).c_str());
  } else {
    DispPole(ctx, 0, name, amt);
    DispPole(ctx, 1, amt, nullptr);
  }
  return 0;
}

int GetCurrentTendTotal(remote_global* ctx, int* done) {
  key_event ev{};
  ev.swCode = kComputeOnlyCode;
  ev.swSubCode = kComputeOnlySub;
  int amount = RegFuncSubTtl(ctx, &ev);
  if (done) *done = ctx->xTransOpt.uwPizzaCnt == 0 ? 1 : 0;
  // The compute-only run does not set this bit; clearing it drops the mark left by an earlier
  // displayed subtotal.
  ctx->aubDispBlk[5] &= uint8_t(~0x01);
  return amount;
}

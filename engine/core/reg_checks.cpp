#include "engine/core/reg_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "devices/pole_display.h"
#include "engine/checks/check_store.h"
#include "engine/core/authority.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_amount.h"
#include "engine/sale/line_order.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

uint8_t ubCompVarInit = 0;
uint8_t ubSetMacFlag = 0;

namespace {

constexpr int kComputeOnlyCode = 169;
constexpr int kComputeOnlySub = -123;
constexpr int kNoSymbol = 33;

bool NonAddEntered(const remote_global* ctx) { return ctx->xTransOpt.ubFlags & kTransOptNonAdd; }

int Manager(remote_global* ctx) { return IsManager(ctx, IsOrdContext(ctx) ? 0 : 1) ? 0 : kErrManagerRequired; }

int32_t ItemI32(const uint8_t* rec, int offset) {
  int32_t v;
  std::memcpy(&v, rec + offset, 4);
  return v;
}

// PLU status group of an item and its options.
bool StatusGroup(const uint8_t* rec, uint8_t group[36]) {
  uint16_t n;
  std::memcpy(&n, rec + 32, 2);
  return n >= 1 && GetFileRec(F_PLU_ST, uint16_t(n - 1), 1, group) == 1;
}

}  // namespace

// The subtotal with taxes: the split amount during a split payment,
// otherwise the taxable accumulator with the pending amounts and its taxes.
int MakeSubTtlAmt(remote_global* ctx, int code, int32_t* amount, int32_t* exempt, int with_exempt) {
  if (ctx->ubSplitCnt != 0 && ctx->ubSplitIdx < ctx->ubSplitCnt) {
    *amount = ctx->aslSplitAmt[0];
  } else {
    tax_able copy;
    CheckDonutCnt(ctx, TransTaxBlk(ctx)->axAble, &copy, TAX_REC_SALE);
    int32_t taxes[kTaxCount + 1];
    if (int rc = GetTaxAmt(ctx, &copy, taxes, 0); rc < 0) return rc;
    *amount = copy.slTotal + taxes[kTaxCount];  // taxes included in the price are in the total already
    // The key's exemption: only the tax it leaves counts; the rest is told apart.
    if (with_exempt) {
      const int32_t left = GetExemptedTax(ctx, taxes, code);
      *amount = copy.slTotal + left;
      if (exempt) *exempt = taxes[kTaxCount] - left;
      return 0;
    }
  }
  if (exempt) *exempt = 0;
  return 0;
}

int ChkInput(key_event* ev, uint8_t sizes[2], int32_t* value, int no_value) {
  const size_t len = strnlen(ev->acDigits, sizeof ev->acDigits);
  if (len > size_t(kEntryLen)) return kErrBadValue;
  char digits[sizeof ev->acDigits] = {};
  size_t n = 0;
  const char* dot = nullptr;
  for (size_t i = 0; i < len; ++i) {
    const char c = ev->acDigits[i];
    if (c == '.') {
      if (dot) return kErrBadValue;
      dot = ev->acDigits + i;
    } else if (c >= '0' && c <= '9') {
      digits[n++] = c;
    } else {
      return kErrBadValue;
    }
  }
  if (!dot) ev->uwDecimals = 0;
  const int decimals = dot ? int(len - size_t(dot - ev->acDigits) - 1) : 0;
  sizes[0] = uint8_t(len - size_t(decimals));
  sizes[1] = uint8_t(decimals);
  if (no_value) return 0;
  *value = 0;
  if (n == 0) return 0;
  int rc = BcdChg(AL, digits, uint16_t(n), value, 4);
  if (rc != 0) *value = 0;
  return rc;
}

int ChkFuncStatus(remote_global* ctx, int code, uint32_t* amount, int mode) {
  const func_key key = ReadFuncKey(code);
  *amount = 0;
  BcdChg(UL, key.aubAmount, 4, amount, 4);
  const auto manager = [&](FkBit required) { return FkOn(key, required) ? Manager(ctx) : 0; };
  const auto non_add = [&](FkBit compulsory) { return FkOn(key, compulsory) && !NonAddEntered(ctx) ? kErrNonAddNumberRequired : 0; };
  if (mode == 0 || mode == 1) return manager(fk::kManagerRequired);
  switch (code) {
    case 16: return manager(fk::cancel::kManagerRequired);
    case 19: return manager(fk::tipdeclare::kManagerRequired);
    case 22: return manager(fk::chqcash::kManagerRequired);
    case 118: return manager(fk::mdsereturn::kManagerRequired);
    case 208: return manager(fk::kManagerRequired);  // SCALE
    case 256: return manager(fk::kManagerRequired);  // PRICE CHG
    case 31: case 169: case 209: case 213:
      return manager(fk::stay::kManagerRequired);
    case 147:
      return manager(fk::nosale::kManagerForNoSale);
    case 239:
      return manager(fk::traysub::kManagerRequired);
    case 21:
      return non_add(fk::tender::kNonAddCompulsory);
    case 224:
      return non_add(fk::taxexempt::kNonAddCompulsory);
    default:
      break;
  }
  if (code >= 136 && code <= 145) return manager(fk::modifier::kManagerRequired);
  if (code >= 197 && code <= 200) return manager(fk::recall::kManagerRequired);
  if (code >= 214 && code <= 217) return manager(fk::storechk::kManagerRequired);
  // NEW CHK1..4 ask what their track's RECALL CHK asks.
  if (code >= 251 && code <= 254) return FkOn(ReadFuncKey(code - 54), fk::recall::kManagerRequired) ? Manager(ctx) : 0;
  if (code >= 119 && code <= 134) return non_add(fk::tender::kNonAddCompulsory);
  return 0;
}

int FuncKeyHaloChk(int32_t halo, int32_t amount) {
  const int64_t h = std::llabs(int64_t(halo));
  const int64_t a = std::llabs(int64_t(amount));
  return (h != 0 && h < a) ? kErrHaloOver : 0;
}

int ChkClerkDrw(remote_global* ctx) {
  if (ctx->swEmpNo <= 0) return kErrNoDrawer;
  uint8_t rec[60];
  if (int rc = GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, rec); rc < 0) return rc;
  if (rec[47] == 0) return kErrNoDrawer;
  const int bound = BcdByte(rec[59]);
  if (Opt(drawer::kOpenRemoteDrawer) || bound == 0 || bound == GetRegNum()) return 0;
  return kErrNoDrawer;
}

void MakeAmtSym(int32_t amount, char* text, int size, int currency, int decimals) {
  if (size <= 0) return;
  char symbol[4] = {};
  if (amount > 0 && currency != kNoSymbol && currency >= 0 && currency <= 5)
    OptBytes(currency == 0 ? print::kHomeCurrencySymbol : print::kConvCurrencySymbol[currency - 1], symbol);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", amount);
  char number[40] = {};
  PutDecimal(digits, number, sizeof number, decimals);
  char whole[48];
  std::snprintf(whole, sizeof whole, "%s%s", symbol, number);
  const size_t n = strnlen(whole, size_t(size) - 1);
  std::memcpy(text, whole, n);
  text[n] = '\0';
}

int PowerN(int base, int n) {
  int16_t result = 1;
  for (int i = 0; i < n; ++i) result = int16_t(result * base);
  return result;
}

int IsDeposit(remote_global* ctx) {
  if (!ctx->ubChkOpen1 || ctx->ubCheckTrack > 3) return 0;
  return Opt(track::kDepositTracking[ctx->ubCheckTrack]);
}

int GetRealPluCnt(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;
  int64_t sum = 0;
  for (int i = 0; i < t->count; ++i) {
    const uint8_t* rec = t->items + size_t(i) * kItemzRecSize;
    // PLU lines standing with their own quantity, neither corrected nor voided.
    if (rec[0] == 0 && !(rec[2] & 0x03) && (rec[4] & 0x04)) sum += ItemI32(rec, 12) / 100;
  }
  return int(sum);
}

int32_t GetNetTax(const int32_t taxes[6]) {
  int32_t sum = 0;
  for (int i = 0; i < 6; ++i) sum += taxes[i];
  return sum;
}

void ChkGrillMacMark(remote_global* ctx, char* marks) {
  if (ubSetMacFlag) marks[5] = 'M';
  if (ctx->ubGrillMode) marks[6] = 'G';
  // Whether checks are still mirrored on the backup master: "BO" while it
  // answers, "BF" once the last store or delete could not reach it.
  if (Opt(track::kShowBackupMasterDown)) {
    marks[9] = 'B';
    marks[10] = CheckBackupDown(ctx) ? 'F' : 'O';
  }
}

void ShowSplitPayAmt(remote_global* ctx) {
  char label[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, 134, label);
  char amount[24];
  MakeAmtSym(ctx->aslSplitAmt[0], amount, 23, 0, 99);
  char text[96];
  std::snprintf(text, sizeof text, "%s %s (%d OF %d)", label, amount, ctx->ubSplitIdx + 1, ctx->ubSplitCnt);
  DspNotification(ctx, text);
}

void InitTendEnd(remote_global* ctx, int code) {
  // Ending a finished sale sets its tender print block aside already; a
  // second clear here would set aside the empty block in its place.
  const bool finished = ctx->ubSaleEnd;
  InitSaleTrans(ctx, 0);
  ctx->uwDispCounter = 0;
  if (ctx->ubState != ST_NULL) TrainClkOnOff(ctx, 1);
  if (!finished && code != 243 && code != 268 && code != 269 && code != 37) ClrTendPrn(ctx);
  switch (code) {
    case 0: case 37: case 98: case 196: case 243: case 268: case 269:
      break;
    default:
      ctx->uwPrevItemCnt = ctx->uwItemCnt;
      ctx->uwItemCnt = 0;
  }
}

void CheckTendEnd(remote_global* ctx, int code) {
  if (!ctx->ubSaleEnd && !ubCompVarInit) return;
  ubCompVarInit = 0;
  if (code == 0 || !(code == 206 || code == 191 || code == 240 || code == 23)) {
    const uint8_t mark = ctx->ubTablePayMark;
    InitTendEnd(ctx, code);
    ctx->ubTablePayMark = mark;
  }
}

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
    const bool b_smaller = amt_b <= amt_a;
    const int idx = b_smaller ? b : a;
    opt.auwPizzaIdx[opt.uwPizzaCnt] = uint16_t(idx);
    opt.aslPizzaAmt[opt.uwPizzaCnt] = b_smaller ? own_b : own_a;
    ++opt.uwPizzaCnt;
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
      if (b >= 0) amt_b += amount;
      else if (a >= 0) amt_a += amount;
      continue;
    }
    if (a < 0) {
      a = i, amt_a = own_a = amount;
    } else if (b < 0) {
      b = i, amt_b = own_b = amount;
    } else {
      if (!close_pair() || opt.uwPizzaCnt >= kMaxPizzaPairs) return 0;
      a = i, amt_a = own_a = amount;
      b = -1, amt_b = own_b = 0;
    }
  }
  if (a >= 0 && b >= 0 && (!close_pair() || opt.uwPizzaCnt >= kMaxPizzaPairs)) return 0;
  ctx->ubPizzaPending = 0;
  return 0;
}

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
    ev->swSubCode = 0;
    return amount;
  }
  if (Opt(valid::kPrintSubtotalOnKey)) {
    uint8_t item[kItemzRecSize] = {};
    item[0] = 9;
    item[2] = item[3] = 0x08;
    const int16_t code = ev->swCode;
    std::memcpy(item + 28, &code, 2);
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
  ctx->aubDispBlk[5] &= uint8_t(~0x01);
  return amount;
}

void CheckMnmDonutCnt(remote_global* ctx, const tax_able* src, tax_able* dst, int which) {
  std::memcpy(dst, src, sizeof *dst);
  const tax_able* pending = which ? &PromoTaxBlk(ctx)->axAble[TAX_REC_SALE] : PendingTaxable(ctx);
  AddOneTaxable(pending, dst, 1, 1);
}

int32_t MakeCurrentSbtl(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only) {
  tax_able copy;
  if (copy_only) std::memcpy(&copy, taxable, sizeof copy);
  else CheckMnmDonutCnt(ctx, taxable, &copy, 0);
  // The exemptions count for this amount only: the sale's exempt set is put back.
  const uint8_t saved = ctx->aubTaxExempt[0];
  if (ctx->xTransOpt.ubDestination) ExemptTax(ctx, 0, ctx->xTransOpt.ubDestination + 100);
  if (exempt_code) ExemptTax(ctx, 0, exempt_code);
  uint8_t exempt[kTaxCount];
  MakeTaxArray(ctx, &ctx->aubTaxExempt[0], exempt, kTaxCount, 0);
  ctx->aubTaxExempt[0] = saved;
  int32_t total = 0;
  for (int k = 1; k <= kTaxCount; ++k) {
    if (exempt[k - 1] || TaxType(k) == TAX_VAT) continue;
    const int32_t inside = k < kTaxCount ? copy.aslInTax6[k - 1] : 0;
    int32_t tax = 0;
    // A tax that cannot be computed (a damaged tax record) adds nothing here;
    // the subtotal key reports the error through MakeSubTtlAmt.
    if (EachTaxCal(k, copy.aslTaxable[k - 1], inside, &tax) == 0) total += tax;
  }
  return total;
}

int32_t GetSbtlAmt(remote_global* ctx, const tax_able* taxable, int exempt_code, int copy_only) {
  tax_able copy;
  if (copy_only) std::memcpy(&copy, taxable, sizeof copy);
  else CheckMnmDonutCnt(ctx, taxable, &copy, 0);
  int32_t amount = copy.slTotal + MakeCurrentSbtl(ctx, &copy, exempt_code, 1);
  if (Opt(gen::kActivateRoundingOnSubtotal)) amount = TendRoundAmt(amount);
  return amount;
}

#include "engine/sale/item_split.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/checks/check_lines.h"
#include "engine/checks/check_split.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"

uint8_t ubOrdSplitLast = 0;

namespace {

constexpr int kKpLineAt = 6;             // kitchen item: index of its item line (16-bit)
constexpr int kOrdCodeAt = 36;           // handheld key event: the line's PLU code
constexpr uint8_t kReplaying = 0x01;     // context flags: a handheld order is being replayed
constexpr uint8_t kItm6SplitMask = 0x0F; // byte 6: split index of the lines of one split

bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool Removed(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }

uint16_t KpLine(const uint8_t* e) {
  uint16_t v;
  std::memcpy(&v, e + kKpLineAt, 2);
  return v;
}

// Kitchen items the array holds at most: one per line, less the one the
// kitchen side keeps free.
int KpRoom(const itemz_tbl* t) { return std::min<int>(t->capacity, kMaxTransLines) - 1; }

// The kitchen item the second line of a split needs: the first carries a
// multiplier, prints on a kitchen printer and has a kitchen item.
bool NeedsKpItem(remote_global* ctx, int line) {
  const itemz_rec* r = ItemRec(ctx->pxItemzTbl, line);
  if ((r->ubDecimals & 0x0F) == 0 || r->slMult == 0) return false;
  uint8_t group[stgrp::kSize];
  if (!LineStatusGroup(r, group) || !(group[stgrp::kKpByte] & stgrp::kPrintOnKp)) return false;
  return GetKpLoc(ctx, line) >= 0;
}

void AddKpItem(remote_global* ctx, int line) {
  const int k = GetKpLoc(ctx, line);
  const int count = std::clamp<int>(ctx->swKpItemCnt, 0, kMaxTransLines - 1);
  if (k < 0 || k >= count) return;
  uint8_t* items = ctx->pubKpItem;
  std::memmove(items + size_t(k + 2) * kKpItemSize, items + size_t(k + 1) * kKpItemSize,
               size_t(count - k - 1) * kKpItemSize);
  // The second line orders what the first does until the kitchen side
  // writes its own item there.
  std::memcpy(items + size_t(k + 1) * kKpItemSize, items + size_t(k) * kKpItemSize, kKpItemSize);
  const uint16_t second = uint16_t(line + 1);
  std::memcpy(items + size_t(k + 1) * kKpItemSize + kKpLineAt, &second, 2);
  // The send points past item k follow the entries that moved up, so that
  // nothing already sent goes to the kitchen again; the second line of a
  // sent item counts as sent with it.
  for (int16_t* at : {&ctx->swKpBatIdx, &ctx->swKvBatIdx, &ctx->swKpRtIdx, &ctx->swKvRtIdx, &ctx->swGrillStart})
    if (*at > k) ++*at;
  // A pending grill entry after item k stays pending.
  const int16_t grill = ctx->swAutoGrill > k ? int16_t(ctx->swAutoGrill + 1) : int16_t(-1);
  const int16_t grown = int16_t(count + 1);
  ctx->swKpItemCnt = int16_t(k + 1);
  PutKitem(ctx, line + 1, 0);
  ctx->swKpItemCnt = grown;
  if (grill >= 0) ctx->swAutoGrill = grill;
}

// A settled sale keeps the units of a "FIXED PRICE" table's items that made
// no complete set in per-entry counts; the split-off units leave with the
// second line. The table is the line's own (its share not yet taken).
void AdjustPromoCount(remote_global* ctx, const itemz_rec* rec, const itemz_aux* aux, int32_t units) {
  if (!ctx->ubMnmSettled && !ctx->ubMnmFinal) return;
  const int table = aux->uwMnmTable;
  if (table < 1 || table > MnmTableCount()) return;
  mnm_table promo;
  if (ReadMnmTable(table, &promo) < 0 || promo.ubType != MNM_FIXED) return;
  AddPromoEntryCount(table, GetPromotionItem(rec->aubCode, &promo, 1), -units);
}

}  // namespace

int GetMulResult(int64_t num, int64_t den, int32_t value, int32_t* out) {
  return RoundRatio(__int128(num) * value, den, ROUND_HALF_UP, out);
}

int GetKpLoc(remote_global* ctx, int line) {
  if (ctx->pubKpItem == nullptr || line < 0) return -1;
  const int count = std::clamp<int>(ctx->swKpItemCnt, 0, kMaxTransLines);
  for (int k = 0; k < count; ++k)
    if (KpLine(ctx->pubKpItem + size_t(k) * kKpItemSize) == line) return k;
  return -1;
}

int GetSplitIndex(remote_global* ctx) {
  if (ctx->ubSplitItemIdx == 0 || ctx->ubSplitItemIdx > 99) ctx->ubSplitItemIdx = 99;
  const int index = ctx->ubSplitItemIdx;
  ctx->ubSplitItemIdx = uint8_t(index == 1 ? 99 : index - 1);
  return index;
}

int SplitMulItem(remote_global* ctx, int line, int32_t m, int* newLine) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || line < 0 || line >= t->count) return kErrWrongSequence;
  const int32_t qty = ItemAux(t, line)->slQty;
  if (qty == INT32_MIN) return kErrItemSplitNotPossible;
  const int32_t whole = std::abs(qty);
  const int32_t sign = qty < 0 ? -1 : 1;
  if (m <= 0 || m >= whole) return kErrItemSplitNotPossible;

  // Every room is checked before the table changes.
  // A sale that may be stored as a guest check holds no more lines than one.
  if (const alloc_para* a = MemAllocRec(); a != nullptr && a->uwTrackFiles > 0) {
    const bool recalled = ctx->ubChkOpen1 && ctx->ubChkOpen2;
    if ((ctx->swEmpNo != 0 || recalled) && t->count + 1 >= a->uwCheckLines) return kErrBufferFull;
  }
  if (t->count + 1 >= std::min<int>(t->capacity, kMaxTransLines)) return kErrBufferFull;
  const bool kitchen = NeedsKpItem(ctx, line);
  if (kitchen && ctx->swKpItemCnt + 1 >= KpRoom(t)) return kErrBufferFull;

  if (int rc = PushItemize(ctx, 1, line, 0, 1, 1); rc < 0) return rc;
  itemz_rec* first = ItemRec(t, line);
  itemz_aux* fa = ItemAux(t, line);
  itemz_rec* second = ItemRec(t, line + 1);
  itemz_aux* sa = ItemAux(t, line + 1);
  std::memcpy(fa, sa, sizeof *fa);
  if (!IsPlu(second) || second->slQty != 0) second->ubFlag4 |= kItm4Master | kItm4Refresh;
  std::memcpy(first, second, sizeof *first);

  // The first line's share follows its quantity; the second keeps the rest,
  // so that the two always add up to what the registration was.
  const int32_t kept = whole - m;
  fa->slQty = sign * kept;
  // kept < whole: no share leaves 32 bits.
  int32_t amount = 0, shown = 0, mult = 0;
  GetMulResult(kept, whole, sa->slAmount, &amount);
  GetMulResult(kept, whole, sa->slBackupAmt, &shown);
  GetMulResult(kept, whole, second->slMult, &mult);
  fa->slAmount = amount;
  fa->slBackupAmt = shown;
  first->slMult = mult;
  sa->slQty = sign * m;
  sa->slAmount -= amount;
  sa->slBackupAmt -= shown;
  second->slMult -= mult;

  AdjustPromoCount(ctx, second, sa, sign * (m / 100));
  *newLine = line + 1;
  t->computed = t->count;
  second->slQty = 0;
  if (kitchen) AddKpItem(ctx, line);
  return 0;
}

int RegFuncSplitItem(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const int split_index = GetSplitIndex(ctx);
  const int before = t->count;

  uint32_t preset = 0;
  if (int rc = ChkFuncStatus(ctx, kCodeSplitItem, &preset, 1); rc < 0) return rc;
  uint8_t sizes[2] = {};
  int32_t keyed = 0;
  if (int rc = ChkInput(ev, sizes, &keyed, 0); rc < 0) return rc;
  if ((ev->ubFlags & kKeyEvDecimalPoint) || sizes[1] > 0 || std::memchr(ev->acDigits, '.', sizeof ev->acDigits))
    return kErrDecimalNotAllowed;
  int64_t n = keyed == 0 ? 1 : keyed;
  if (!ctx->ubSplitScreen) n *= 100;

  int line;
  if ((ev->ubFlags & 0xF0) == kSplitByLine) {
    line = ev->swSubCode;
  } else if (!(IsOrdContext(ctx) && (ctx->ubFlags & kReplaying))) {
    line = GetItemzFromFocus(ctx);
  } else if (ubOrdSplitLast == 1) {
    ubOrdSplitLast = 0;
    line = t->count - 1;
  } else {
    uint8_t code[9];
    std::memcpy(code, reinterpret_cast<const uint8_t*>(ev) + kOrdCodeAt, sizeof code);
    line = GetItemzFromBuffer(ctx, code);
  }
  if (line < 0) return line;
  if (line >= t->count) return kErrWrongSequence;
  ctx->swFocusItem = int16_t(line);

  itemz_rec* L = ItemRec(t, line);
  if (L->slQty == INT32_MIN) return kErrItemSplitNotPossible;
  const int32_t whole = std::abs(L->slQty);
  const int32_t sign = L->slQty < 0 ? -1 : 1;
  if (L->ubType != ITM_PLU || whole == 0) return kErrWrongSequence;
  // A weight is no count of units to divide.
  uint8_t group[stgrp::kSize];
  if (LineStatusGroup(L, group) && (group[14] & stgrp::kScaleable)) return kErrItemSplitNotPossible;
  // Nor is a fraction of a unit: the line charges its own rounded amount,
  // which no share of its quantity in hundredths gives again.
  if (!HasWholeUnits(L)) return kErrItemSplitNotPossible;
  if (n >= whole) return kErrItemSplitNotPossible;
  const int32_t stays = whole - int32_t(n);

  // Find the split point: inside L's own registration, or along the
  // registrations merged into it.
  std::vector<int> merged;
  int split = -1;
  const int32_t own = ItemAux(t, line)->slQty;
  const bool consolidated = std::abs(own) != whole;
  if (std::abs(own) > stays) {
    if (int rc = SplitMulItem(ctx, line, std::abs(own) - stays, &split); rc < 0) return rc;
  } else {
    int64_t sum = own;
    for (int cur = line;;) {
      int j = cur + 1;
      while (j < t->count && !(IsPlu(ItemRec(t, j)) && IsSameItemz(ItemRec(t, j), L))) ++j;
      if (j >= t->count || CheckSubThings(ctx, j, ItemRec(t, j), 0) || ItemRec(t, j)->slQty != 0) break;
      const int64_t prev = sum;
      sum += ItemAux(t, j)->slQty;
      if (sum <= stays) {
        merged.push_back(j);
        cur = j;
        continue;
      }
      if (prev == stays) {
        split = j;
      } else {
        if (int rc = SplitMulItem(ctx, j, int32_t(sum - stays), &split); rc < 0) return rc;
        merged.push_back(j);
      }
      break;
    }
    if (split < 0) return kErrItemSplitNotPossible;
  }
  L = ItemRec(t, line);

  itemz_rec* T = ItemRec(t, split);
  itemz_aux* ta = ItemAux(t, split);
  T->slQty = sign * int32_t(n);
  if (ctx->ubSplitGroup == 0) ctx->ubSplitGroup = 1;
  ta->ubSplitGroup = ctx->ubSplitGroup;
  for (int i = split; i < t->count; ++i) {
    itemz_rec* r = ItemRec(t, i);
    if (r->ubType != ITM_CORR && !Removed(r)) r->ubFlag4 |= kItm4Refresh;
  }
  T->ubFlag4 = uint8_t((T->ubFlag4 | kItm4Master) & ~kItm4Served);
  T->ubFlag6 &= uint8_t(~kItm6SplitMask);

  const uint8_t mark = uint8_t(split_index & kItm6SplitMask);
  L->ubFlag4 |= kItm4Refresh | kItm4Master;
  L->slQty = sign * stays;
  L->ubFlag6 = uint8_t((L->ubFlag6 & ~kItm6SplitMask) | mark);
  for (int j : merged) {
    itemz_rec* r = ItemRec(t, j);
    r->ubFlag6 = uint8_t((r->ubFlag6 & ~kItm6SplitMask) | mark);
  }

  for (int i : {line, split}) {
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* a = ItemAux(t, i);
    int32_t amount = 0;
    if (int rc = GetMulResult(r->slQty, 100, r->slPrice, &amount); rc < 0) return rc;
    // The shown amount keeps the sign the line's flags give it.
    MakePluSign(r, &amount);
    if (int rc = MkSaleDispMsg(ctx, i, a->acLine, r->slQty, amount, 99, kSaleLineBytes, kSdNoSymbol,
                               kSdModeMainTable);
        rc < 0)
      return rc;
    a->slBackupAmt = amount;
    // A line holding merged registrations carries the amount of them all
    // (the merged ones carry none).
    if (consolidated || r->slQty != a->slQty) a->slAmount = amount;
  }

  uint8_t* check = nullptr;
  if (ctx->ubChkOpen1) check = ctx->pubPbal;
  else if (ctx->swEmpNo != 0) check = ctx->pubClk;
  if (check != nullptr && (L->ubFlag3 & kItm3InCheck) && t->count > before) {
    check_head* head = reinterpret_cast<check_head*>(check);
    head->uwLines = uint16_t(head->uwLines + (t->count - before));
  }

  ctx->ubSplitGroup = uint8_t(ctx->ubSplitGroup == 255 ? 1 : ctx->ubSplitGroup + 1);
  return split;
}

#include "engine/sale/plu_link.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/func_list_stack.h"
#include "engine/sale/promo_line.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/line_order.h"
#include "engine/sale/plu_reg.h"
#include "store/bcd.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

constexpr int16_t kCodeCash = 18;
constexpr int16_t kCodePlu = 167;
constexpr int16_t kCodeBuyOneGetOne = 193;
constexpr int16_t kCodeFuncList = 243;
constexpr int kLinkPluOption = 2;  // option 67 at "LINK PLU"
constexpr int kTopListLevel = 199;
constexpr int kStatusLinkByte = 25;  // "LINK PLU#" of the status group
constexpr uint16_t kFreeEntryUsed = 0xFFFF;

bool IsZeroCode(const uint8_t code[kPluCodeLen]) {
  return std::all_of(code, code + kPluCodeLen, [](uint8_t b) { return b == 0; });
}

// A handheld order replays keys without a screen: its PLUs open no lists.
bool ReplayingOrder(const remote_global* ctx) { return IsOrdContext(ctx) || (ctx->ubFlags & 0x01); }

// Rewrites the dispatcher's event into a key the chain makes and asks for
// the next pass. The sub-code stays, so an engine-made key stays one.
void ChainEvent(remote_global* ctx, key_event* ev, int16_t code, const char* digits) {
  ev->ulSource = 1;
  ev->swCode = code;
  ev->uwDecimals = 0;
  ev->ubFlags = kKeyEvChain;
  std::memset(ev->acDigits, 0, sizeof ev->acDigits);
  std::memcpy(ev->acDigits, digits, std::min(std::strlen(digits), sizeof ev->acDigits - 1));
  ctx->ubRedispatch = 1;
}

int PluDigits(const uint8_t code[kPluCodeLen], char digits[2 * kPluCodeLen + 1]) {
  std::memset(digits, 0, 2 * kPluCodeLen + 1);
  return BcdChg(UA, code, kPluCodeLen, digits, 2 * kPluCodeLen);
}

// The line a mix-and-match line was made for: its link is that PLU's.
int LinkLine(itemz_tbl* t, int index) {
  return ItemRec(t, index)->ubType == ITM_MNM && index > 0 ? index - 1 : index;
}

// The link PLU is the line's own code, or a PLU the chain that registered
// the line has already rung: following it would ring the same PLUs again
// and again. The chain's lines run back to the PLU that started it.
bool LinkRepeats(remote_global* ctx, itemz_tbl* t, int index, const uint8_t link[kPluCodeLen]) {
  for (int i = index; i >= 0 && i >= ctx->uwFirstOpen; --i) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType == ITM_MNM) continue;
    if (std::memcmp(r->aubCode, link, kPluCodeLen) == 0) return true;
    if (!(r->ubFlag29 & kItm29Link)) break;
  }
  return false;
}

// Registers `link` after line `index` with that line's modes, quantity and
// modifiers. 0 or the conversion's error (nothing changed).
int ChainLinkPlu(remote_global* ctx, key_event* ev, int index, const uint8_t link[kPluCodeLen]) {
  char digits[2 * kPluCodeLen + 1];
  if (int rc = PluDigits(link, digits); rc < 0) return rc;
  ctx->xPendReg = *LineRegCopy(ctx, index);
  ChainEvent(ctx, ev, kCodePlu, digits);
  return 0;
}

// One free item of the buy-one-get-one pairs, from the last unused entry.
int NextFreeItem(remote_global* ctx, key_event* ev) {
  trans_opt& o = ctx->xTransOpt;
  int entry = std::min<int>(o.uwPizzaCnt, kMaxPizzaPairs) - 1;
  while (entry >= 0 && o.auwPizzaIdx[entry] == kFreeEntryUsed) --entry;
  if (entry < 0) {
    // A count that no unused entry backs would keep the dispatcher looping.
    o.uwPizzaCnt = 0;
    return 1;
  }
  // The code is taken before the promotion line goes in, so that a bad
  // entry leaves no promotion line without its free item.
  itemz_tbl* t = ctx->pxItemzTbl;
  const uint16_t line = o.auwPizzaIdx[entry];
  if (line >= t->count) {
    InitPizzaVars(ctx);
    return kErrRangeOver;
  }
  char digits[2 * kPluCodeLen + 1];
  if (int rc = PluDigits(ItemRec(t, line)->aubCode, digits); rc < 0) {
    InitPizzaVars(ctx);
    return rc;
  }
  key_event promo{};
  promo.ulSource = 1;
  promo.swCode = kCodeBuyOneGetOne;
  if (int rc = RegFuncPromo(ctx, &promo); rc < 0) {
    InitPizzaVars(ctx);
    return rc;
  }
  ChainEvent(ctx, ev, kCodePlu, digits);
  ctx->uwFreeItemIdx = uint16_t(entry + 1);
  o.auwPizzaIdx[entry] = kFreeEntryUsed;
  if (o.uwPizzaCnt) --o.uwPizzaCnt;
  return 0;
}

// Leaves the lists that have received their choices (or where DONE was
// pressed) and opens the list each one links to.
int LeaveCompletedLists(remote_global* ctx, key_event* ev) {
  for (;;) {
    const int level = ctx->uwFuncListLevel;
    if (level <= 0 || level >= kFuncListLevels || ctx->aswFuncList[level] == 0) {
      ctx->ubDonePressed = 0;
      return 0;
    }
    const int16_t stored = ctx->aswFuncList[level];
    const bool done = ctx->ubDonePressed && GetFuncListNum(stored) != 0;
    const int wanted = ctx->aubFuncListNum[level];
    if (!done && (wanted == 0 || ctx->aubFuncListItems[level] < wanted)) {
      ctx->ubDonePressed = 0;
      return 0;
    }
    ctx->ubDonePressed = 0;
    func_list list;
    if (int rc = GetFileRec(F_KEYLNK, uint16_t(GetFuncListNum(stored)), 1, &list); rc != 1) return rc < 0 ? rc : kErrRangeOver;
    ClrFuncListVars(ctx, level == 1 && Opt(level::kUseClerkDefaultScreenLevel) ? 1 : 0);
    uint16_t next = 0;
    if (int rc = BcdChg(UI, list.aubKeyLink, 2, &next, 2); rc < 0) return rc;
    if (next == 0) {
      // The base level is never left: looking at it again would not end.
      if (ctx->uwFuncListLevel >= level) return 0;
      continue;
    }
    char digits[8];
    std::snprintf(digits, sizeof digits, "%u", unsigned(next));
    ChainEvent(ctx, ev, kCodeFuncList, digits);
    return 0;
  }
}

}  // namespace

int GetLinkPlu(const itemz_rec* line, uint8_t code[kPluCodeLen]) {
  std::memset(code, 0, kPluCodeLen);
  if (Opt(gen::kStockLinkPluOnPluPgm) == kLinkPluOption) {
    price_plu_main plu{};
    int position = 0;
    if (int rc = SrhPLU(&plu, line->aubCode, &position); rc < 0) return rc;
    std::memcpy(code, plu.aubStockLink, kPluCodeLen);
    return 0;
  }
  uint8_t group[stgrp::kSize];
  if (LineStatusGroup(line, group)) std::memcpy(code, group + kStatusLinkByte, kPluCodeLen);
  return 0;
}

int CheckPluLink(remote_global* ctx, key_event* ev) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;
  // The line the last key registered.
  int index = t->count - 1;
  if (t->insert < t->count) {
    index = t->insert;
    t->insert = kInsertAppended;
  }
  if (t->count <= ctx->uwFirstOpen || index < 0) return 0;
  const int look = t->count > 1 ? LinkLine(t, index) : index;

  // A single-item sale closes at once.
  if (ctx->ubSeatState & kSeatSingleItem) {
    *ev = key_event{};
    ev->ulSource = 1;
    ev->swCode = kCodeCash;
    ctx->ubRedispatch = 1;
    return 0;
  }

  // A link PLU that waited for its PLU's function list to open.
  for (int i = t->count - 1; i >= 0; --i) {
    // Looked for on every key.
    i = PassLines(t, i, -1, -1, [](const itemz_rec* r) { return !(r->aubReg[kItmRegByte52] & kItm52LinkWait); });
    if (i < 0) break;
    itemz_rec* r = ItemRec(t, i);
    r->aubReg[kItmRegByte52] &= uint8_t(~kItm52LinkWait);
    const int source = LinkLine(t, i);
    uint8_t link[kPluCodeLen];
    if (int rc = GetLinkPlu(ItemRec(t, source), link); rc < 0) return rc;
    if (IsZeroCode(link)) continue;
    if (LinkRepeats(ctx, t, source, link)) return kLinkChained;
    if (int rc = ChainLinkPlu(ctx, ev, i, link); rc < 0) return rc;
    return kLinkChained;
  }

  // Only a PLU key that registered a PLU that was found chains. A
  // full table refuses only what would follow: the PLU that took the last
  // line stays registered without an error.
  if (ev->swCode != kCodePlu && ev->swCode != keycode::kPlu && ev->swCode != keycode::kKbdPlu) return 0;
  const bool full = t->count >= t->capacity;
  itemz_rec* line = ItemRec(t, look);
  if (line->ubType != ITM_PLU || line->uwPluRec > kNotFoundPluRec) return 0;

  // The PLU's function list (none while an order is replayed).
  price_plu_main plu{};
  if (int rc = GetFileRec(F_PLU, line->uwPluRec, 1, &plu); rc != 1) return rc < 0 ? rc : kErrNoData;
  uint16_t list = 0;
  if (!ReplayingOrder(ctx))
    if (int rc = BcdChg(UI, plu.aubFuncList, 2, &list, 2); rc < 0) return rc;

  uint8_t link[kPluCodeLen];
  // The function list opens first; the link PLU follows on the next pass.
  if (list != 0) {
    if (full || ctx->uwFuncListLevel + 1 > kTopListLevel) return kErrBufferFull;
    if (int rc = GetLinkPlu(line, link); rc < 0) return rc;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%u", unsigned(list));
    ChainEvent(ctx, ev, kCodeFuncList, digits);
    if (!IsZeroCode(link) && !LinkRepeats(ctx, t, look, link))
      ItemRec(t, index)->aubReg[kItmRegByte52] |= kItm52LinkWait;
    return kLinkChained;
  }

  // A merchandise return does not bring its link PLU.
  if (line->ubFlag2 & kItm2Return) return 0;
  if (int rc = GetLinkPlu(line, link); rc < 0) return rc;
  if (IsZeroCode(link)) {
    const int level = ctx->uwFuncListLevel;
    const bool waits = level < kFuncListLevels && ctx->aubFuncListNum[level] != 0 &&
                       ctx->aubFuncListItems[level] < ctx->aubFuncListNum[level];
    return waits ? kLinkChained : 0;
  }
  if (LinkRepeats(ctx, t, look, link)) return kLinkChained;
  if (full) return kErrBufferFull;
  if (int rc = ChainLinkPlu(ctx, ev, index, link); rc < 0) return rc;
  return kLinkChained;
}

int CheckLinks(remote_global* ctx, key_event* ev) {
  ctx->uwFreeItemIdx = 0;
  if (ctx->xTransOpt.uwPizzaCnt != 0) {
    // The pizza pairs name printed lines.
    PutLinesInOrder(ctx);
    return NextFreeItem(ctx, ev);
  }

  // The function the table map chose runs next.
  if (ctx->ubTableOpened) {
    ctx->ubTableOpened = 0;
    ev->ulSource = 1;
    ctx->ubRedispatch = 1;
  }
  const int rc = CheckPluLink(ctx, ev);
  if (rc == kLinkChained) return 0;
  if (rc < 0) {
    // The dispatcher shows the error and stops: no further pass may run.
    ctx->ubRedispatch = 0;
    return rc;
  }
  if (ctx->ubFuncListChange) return 0;
  return LeaveCompletedLists(ctx, ev);
}

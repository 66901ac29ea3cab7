// The kitchen item table of a register context: recording the sold items,
// condiments and alpha texts bound for the kitchen, the kitchen order
// numbers, the period and routing look-ups, and the preparation of the table
// before a ticket or a video record is sent.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "devices/clock_date.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "net/irc_requests.h"
#include "engine/sale/plu_reg.h"
#include "platform/kernel.h"
#include "platform/pwfail.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/itemz.h"
#include "store/options.h"
#include "store/orderman.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"
#include "store/sysvars.h"

// These counters are shared by the register contexts, not kept in them. InitKreg zeroes both, and
// PutKitem raises the second for each PLU entry it stores.
uint16_t uwCatLocKpCnt = 0;
uint16_t uwOrdKpCnt = 0;

namespace {

// The consecutive part of an order number has four digits; the register number stands above it.
constexpr uint32_t kKpConsMod = 10000;
constexpr uint32_t kOrderMod = 1000000;

// "29. PRINT ON KP GROUP#": KP#1..KP#9 in bytes 16 and 17.
constexpr struct {
  uint8_t byte, mask;
} kKpGroupBits[9] = {{16, 0x08}, {16, 0x20}, {16, 0x40}, {16, 0x80}, {17, 0x02},
                     {17, 0x04}, {17, 0x08}, {17, 0x20}, {17, 0x40}};
// 0xE8 joins the four masks of byte 16 and 0x6E the five of byte 17, so this value must change
// together with the table above.
constexpr uint16_t kAnyKpGroup = 0x6EE8;  // the nine bits over bytes 16-17 read little-endian

constexpr int kPeriods = 4, kRouteRows = 10, kRouteCols = 9;
// 4 periods * 10 rows * 10 bytes = 400: each row is a printer byte followed by nine group bytes.
constexpr int kRouteRecSize = kPeriods * kRouteRows * (kRouteCols + 1);
constexpr int kAlphaTextAt = 30, kAlphaTextLen = 15;  // alpha text of an ITM_TEXT line


// A status group that cannot be read counts as no condiment.
bool CondimentGroup(int group) {
  uint8_t g[stgrp::kSize];
  return ReadKpStatus(group, g) && (g[13] & stgrp::kCondiment);
}

int Count(const remote_global* ctx) { return std::clamp<int>(ctx->swKpItemCnt, 0, kMaxTransLines); }

// Entries the table may hold: one less than the transaction's lines.
int Room(const remote_global* ctx) {
  // Without a table, or with capacity 0, the limit is kMaxTransLines - 1. The comparison with
  // kMaxTransLines keeps a larger item table from overrunning the kitchen array.
  const itemz_tbl* t = ctx->pxItemzTbl;
  const int lines = t != nullptr && t->capacity != 0 ? t->capacity : kMaxTransLines;
  return std::min(lines, kMaxTransLines) - 1;
}

// Line `index` of the item table; nullptr outside it.
itemz_rec* Line(remote_global* ctx, int index) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr || index < 0 || index >= t->count) return nullptr;
  return ItemRec(t, index);
}

// Goes through Line so that the side record is covered by the same bounds check.
itemz_aux* LineAux(remote_global* ctx, int index) {
  return Line(ctx, index) != nullptr ? ItemAux(ctx->pxItemzTbl, index) : nullptr;
}

// Accepts a missing line and answers false; Sent does not, so its callers must have a line.
bool Corrected(const itemz_rec* r) { return r != nullptr && (r->ubFlag2 & kItm2Corrected); }
bool Sent(const itemz_rec* r) { return (r->ubFlag7 & kItm7KpMark) == kItm7KpSent; }

// The item line an entry stands for: an alpha text entry keeps its own line
// in the first word, whatever main item the send gave it.
int OwnLine(const kp_item& e) { return (e.ubFlags & kKpAlpha) ? int(e.ulModi) : e.uwItem; }
bool OwnLineCorrected(remote_global* ctx, const kp_item& e) { return Corrected(Line(ctx, OwnLine(e))); }

// The kp_route record this register routes by.
bool ReadRoute(uint8_t route[kRouteRecSize]) {
  // With routing per register, register 1 reads record 0, register 2 record 1 and so on; otherwise
  // record 0 serves all. Register number 0 would give -1 and is refused.
  const int rec = Opt(kpkv::kKpRouterPerRegister) ? GetRegNum() - 1 : 0;
  return rec >= 0 && GetFileRec(F_KP_ROUTE, uint16_t(rec), 1, route) == 1;
}

int RouteByte(int period, int row, int offset) {
  if (period < 0 || period >= kPeriods || row < 0 || row >= kRouteRows) return 0;
  uint8_t route[kRouteRecSize];
  if (!ReadRoute(route)) return 0;
  // Period 2, row 3, offset 1 is byte 2 * 100 + 3 * 10 + 1 = 231. Offset 0 is the printer, offsets
  // 1..9 the KP groups.
  return route[period * 100 + row * 10 + offset];
}


void FillFromLine(remote_global* ctx, kp_item& e) {
  // Read through uwItem and not the own line, so a text already attached to a main item takes that
  // item's quantity and amount.
  const itemz_aux* a = LineAux(ctx, e.uwItem);
  if (a == nullptr) return;
  const bool neg = e.ubFlags & kKpVoid;
  e.slQty = neg ? -a->slQty : a->slQty;
  e.slAmount = neg ? -a->slAmount : a->slAmount;
}

// The condiment entries after entry `index` that are not error-corrected.
int LiveCondiments(remote_global* ctx, int index, int to, int out[]) {
  // `out` receives kitchen table indexes, not item lines, and must have room for as many entries
  // as CondCnt can count.
  kp_item* items = KpItems(ctx);
  const int n = CondCnt(ctx, index, to);
  int live = 0;
  for (int k = index + 1; k <= index + n; ++k)
    if (!OwnLineCorrected(ctx, items[k])) out[live++] = k;
  return live;
}

bool LikeCondiments(remote_global* ctx, const kp_item& x, const kp_item& y) {
  const itemz_rec* rx = Line(ctx, OwnLine(x));
  const itemz_rec* ry = Line(ctx, OwnLine(y));
  if (rx == nullptr || ry == nullptr) return false;
  const uint8_t* bx = reinterpret_cast<const uint8_t*>(rx);
  const uint8_t* by = reinterpret_cast<const uint8_t*>(ry);
  if (bx[0] != by[0] || bx[1] != by[1]) return false;
  if (((x.ulModi ^ y.ulModi) & 0x00FFFFFF) != 0) return false;
  if (rx->ubType == ITM_TEXT) return std::memcmp(bx + kAlphaTextAt, by + kAlphaTextAt, kAlphaTextLen) == 0;
  return std::memcmp(rx->aubCode, ry->aubCode, sizeof rx->aubCode) == 0;
}

}  // namespace

bool ReadKpStatus(int group, uint8_t st[stgrp::kSize]) {
  // Groups count from 1 and records from 0. The upper bound keeps the 16-bit record number from
  // wrapping, and the zeroed buffer below lets callers test bits without looking at the result.
  if (group >= 1 && group <= 0xFFFF && GetFileRec(F_PLU_ST, uint16_t(group - 1), 1, st) == 1) return true;
  std::memset(st, 0, stgrp::kSize);
  return false;
}

kp_item* KpItems(remote_global* ctx) { return reinterpret_cast<kp_item*>(ctx->pubKpItem); }

int KpGroupOf(remote_global* ctx, const kp_item& entry) {
  // After AdjustKpAlpha a text entry names its main item here, so it answers with that item's
  // group.
  const itemz_rec* r = Line(ctx, entry.uwItem);
  return r != nullptr && r->ubType == ITM_PLU ? r->uwStatus : 0;
}

// ---- Recording ----

int SaveKitem(remote_global* ctx, int item) {
  // Suppressed by option is answered with 0 like success; the entry count tells whether something
  // was stored.
  if (ctx->ubTrainMode && !Opt(train::kSendOrdersToKpKv)) return 0;
  if (ctx->ubVoidMode && !Opt(kpkv::kPrintTransVoidItems)) return 0;
  // Checked before the line is looked at, so a full table also refuses a line that would need no
  // entry.
  if (Count(ctx) >= Room(ctx)) return kErrBufferFull;
  return PutKitem(ctx, item, 0);
}

int SaveKitemInPlace(remote_global* ctx, int item) {
  kp_item* items = KpItems(ctx);
  const int n = Count(ctx);
  if (items == nullptr) return SaveKitem(ctx, item);
  // The entries of the lines after the item, which have moved up with their
  // lines; entries already sent stay before it.
  int k = n;
  while (k > 0 && OwnLine(items[k - 1]) > item) --k;
  // The insertion point may not fall below a mark up to which entries have gone out, or the new
  // entry would be taken as sent.
  for (int16_t sent : {ctx->swKpBatIdx, ctx->swKvBatIdx, ctx->swKpRtIdx, ctx->swKvRtIdx, ctx->swGrillStart})
    k = std::max<int>(k, sent);
  if (k >= n) return SaveKitem(ctx, item);
  if (ctx->ubTrainMode && !Opt(train::kSendOrdersToKpKv)) return 0;
  if (ctx->ubVoidMode && !Opt(kpkv::kPrintTransVoidItems)) return 0;
  if (n >= Room(ctx)) return kErrBufferFull;
  // The item's entry goes in at k, the later ones one place up.
  std::memmove(items + k + 1, items + k, size_t(n - k) * sizeof(kp_item));
  // swAutoGrill is an entry index and has to move with its entry.
  if (ctx->swAutoGrill >= k) ++ctx->swAutoGrill;
  // PutKitem appends at the count, so the shortened count makes it write into the gap. The moved
  // entries lie beyond that count and are not sent meanwhile.
  ctx->swKpItemCnt = int16_t(k);
  const int rc = PutKitem(ctx, item, 0);
  // The count is tested, not rc, because PutKitem also answers 0 when it stores nothing.
  if (ctx->swKpItemCnt == k + 1) {
    ctx->swKpItemCnt = int16_t(n + 1);
  } else {
    // No entry for this item: the later ones go back.
    std::memmove(items + k, items + k + 1, size_t(n - k) * sizeof(kp_item));
    if (ctx->swAutoGrill > k) --ctx->swAutoGrill;
    ctx->swKpItemCnt = int16_t(n);
  }
  return rc;
}

bool IsKitem(remote_global* ctx, int group) {
  // In grill mode every item is a kitchen item, whatever its status group says.
  if (ctx->ubGrillMode) return true;
  uint8_t g[stgrp::kSize];
  return ReadKpStatus(group, g) && ((g[stgrp::kKvByte] & stgrp::kPrintOnKv) || (g[stgrp::kKpByte] & stgrp::kPrintOnKp));
}

// A condiment still belongs to the main item waiting to be sent, so it must not trigger the send.
// An index at or past the count means there is nothing to send.
bool SendNow(remote_global* ctx, int index, int group, int item) {
  const itemz_rec* r = Line(ctx, item);
  if (r != nullptr && r->ubType == ITM_PLU && CondimentGroup(group)) return false;
  return index < ctx->swKpItemCnt;
}

// Appends the entry of one item line at swKpItemCnt. A new main item first sends off the one
// before it, since its condiments are then complete. A line that is not bound for the kitchen
// answers 0 and leaves the count alone.
int PutKitem(remote_global* ctx, int item, int void_flag) {
  itemz_rec* r = Line(ctx, item);
  kp_item* items = KpItems(ctx);
  if (r == nullptr || items == nullptr) return 0;
  // A line already sent is not recorded twice; a void passes, as it has to reach the kitchen after
  // the order.
  if (r->ubType == ITM_PLU && !void_flag && Sent(r)) return 0;

  if (r->ubType == ITM_TEXT) {
    // With this option on, the void of a text the kitchen has not been sent is not recorded.
    if (void_flag && Opt(kpkv::kPrintVoidedOrders) && !Sent(r)) return 0;
    const int n = Count(ctx);
    // The array ends here whatever the caller checked.
    if (n >= Room(ctx)) return kErrBufferFull;
    kp_item& e = items[n];
    e = kp_item{};
    // The own line is kept twice because AdjustKpAlpha overwrites uwItem with the main item's
    // line; OwnLine reads this copy.
    e.ulModi = uint32_t(item);
    e.uwItem = uint16_t(item);
    e.ubFlags = uint8_t(kKpAlpha | (void_flag ? kKpVoid : 0));
    e.ubPeriod = ctx->ubLastMainPeriod;
    ctx->swKpItemCnt = int16_t(n + 1);
    return 0;
  }
  if (r->ubType != ITM_PLU) return 0;
  if (r->ubFlag6 & kItm6NoKitchen) return 0;
  const int group = r->uwStatus;
  if (group == 0) return kErrSystem;

  // The previous main item and its condiments are complete once the next
  // main item arrives.
  if (!void_flag) {
    // -1 in an empty table, but SendNow then answers false and it is not used.
    const int last = ctx->swKpItemCnt - 1;
    // The grill mark is cleared whatever the send answers. The two real-time marks below advance
    // only on success, so a failed range goes out again with the next main item.
    if (ctx->swAutoGrill >= 0 && SendNow(ctx, ctx->swAutoGrill, group, item)) {
      SendKp(ctx, ctx->swAutoGrill, last, 1, 0);
      ctx->swAutoGrill = -1;
    }
    if (Opt(kpkv::kKpRealTime) && SendNow(ctx, ctx->swKpRtIdx, group, item) &&
        SendKp(ctx, ctx->swKpRtIdx, last, 0, 0) >= 0)
      ctx->swKpRtIdx = ctx->swKpItemCnt;
    if (Opt(kpkv::kKvsRealTime) && SendNow(ctx, ctx->swKvRtIdx, group, item) &&
        SendKv(ctx, ctx->swKvRtIdx, last, '3', 1) >= 0)
      ctx->swKvRtIdx = ctx->swKpItemCnt;
  }
  // Tested after the sends above: an item without kitchen output also completes the main item
  // before it.
  if (!IsKitem(ctx, group)) return 0;

  const int n = Count(ctx);
  if (n >= Room(ctx)) return kErrBufferFull;
  uint8_t g[stgrp::kSize] = {};
  ReadKpStatus(group, g);
  const bool condiment = g[13] & stgrp::kCondiment;
  kp_item& e = items[n];
  e = kp_item{};
  e.uwItem = uint16_t(item);
  // The record keeps the modifiers the item was registered with, also when
  // a held item is recorded later.
  e.ulModi = r->ulModi;
  e.ubFlags = uint8_t((void_flag ? kKpVoid : 0) | (condiment ? kKpCondiment : 0) | (r->slMult != 0 ? kKpFifthWord : 0));
  // A condiment takes the period of its main item even if the period was changed in between; only
  // a main item sets a new one.
  if (condiment) {
    e.ubPeriod = ctx->ubLastMainPeriod;
  } else {
    e.ubPeriod = ctx->ubKpPeriod;
    ctx->ubLastMainPeriod = ctx->ubKpPeriod;
  }
  // The handheld configuration names no category or location status group
  // yet: every item counts as an ordered item.
  ++uwOrdKpCnt;
  // Remembers the main item that waits for its automatic grill ticket, or -1. A condiment leaves
  // the mark as it is, so the waiting item keeps collecting.
  if (!void_flag && !condiment) ctx->swAutoGrill = (g[stgrp::kKpByte] & stgrp::kAutoGrill) ? int16_t(n) : int16_t(-1);
  ctx->swKpItemCnt = int16_t(n + 1);
  return 0;
}

int SaveKitemByClkIpt(remote_global* ctx) {
  // The same option and capacity tests as SaveKitem, made once for the whole run; PutKitem checks
  // the space again for each entry.
  if (ctx->ubTrainMode && !Opt(train::kSendOrdersToKpKv)) return 0;
  if (ctx->ubVoidMode && !Opt(kpkv::kPrintTransVoidItems)) return 0;
  if (Count(ctx) >= Room(ctx)) return kErrBufferFull;
  const int lines = ctx->pxItemzTbl->count;
  for (int i = 0; i < lines; ++i) {
    itemz_rec* r = Line(ctx, i);
    // Corrected and voided items are passed over. Texts are taken on their held mark alone.
    const bool plain_plu = r->ubType == ITM_PLU && !(r->ubFlag2 & (kItm2Corrected | kItm2PvVoid));
    if (!plain_plu && r->ubType != ITM_TEXT) continue;
    if ((r->ubFlag7 & kItm7KpMark) != kItm7KpHeld) continue;
    r->ubFlag7 &= uint8_t(~kItm7KpMark);
    if (int rc = PutKitem(ctx, i, 0); rc < 0) return rc;
  }
  return 0;
}

// Marks item and text lines as held instead of recording them; SaveKitemByClkIpt later picks them
// up by this mark.
void HoldKitemByClkIpt(remote_global* ctx) {
  const int lines = ctx->pxItemzTbl->count;
  for (int i = 0; i < lines; ++i) {
    itemz_rec* r = Line(ctx, i);
    if (r->ubType != ITM_PLU && r->ubType != ITM_TEXT) continue;
    if (!(r->ubFlag7 & kItm7KpHeld)) r->ubFlag7 = uint8_t((r->ubFlag7 & ~kItm7KpSent) | kItm7KpHeld);
  }
}

void ErrCorrKitem(remote_global* ctx, int from, int to) {
  // The most entries that may go, one for each line of from..to, both included, that could have
  // had one. A kitchen item with one kitchen condiment gives 2.
  int drop = 0;
  for (int i = std::max(from, 0); i <= to; ++i) {
    const itemz_rec* r = Line(ctx, i);
    if (r == nullptr) break;
    if ((r->ubType == ITM_PLU && IsKitem(ctx, r->uwStatus)) || (r->ubType == ITM_TEXT && Opt(kpkv::kSendAlphaTextToKp)))
      ++drop;
  }
  // Only entries of corrected lines go: a corrected line that never got an
  // entry must not take another item's order with it.
  kp_item* items = KpItems(ctx);
  int n = Count(ctx);
  // Works back from the end and stops at the first entry whose line is not corrected, so the lines
  // must carry their corrected flag before this is called.
  while (drop > 0 && n > 0 && items != nullptr && OwnLineCorrected(ctx, items[n - 1])) {
    --n;
    --drop;
  }
  ctx->swKpItemCnt = int16_t(n);
  // A mark past the new end would make the following entries count as sent.
  for (int16_t* sent : {&ctx->swKpBatIdx, &ctx->swKvBatIdx, &ctx->swKpRtIdx, &ctx->swKvRtIdx})
    *sent = std::min<int16_t>(*sent, int16_t(n));
}

void SetETDKpPeriod(remote_global*) {}

void InitKreg(remote_global* ctx) {
  ctx->swKpItemCnt = 0;
  ctx->ulKpOrderNo = 0;
  ctx->swKpBatIdx = ctx->swKvBatIdx = ctx->swKpRtIdx = ctx->swKvRtIdx = 0;
  // 0 is a valid entry index, so "none waiting" has to be -1.
  ctx->swAutoGrill = -1;
  ctx->swGrillStart = 0;
  std::memset(ctx->aubKpPrtUsed, 0, sizeof ctx->aubKpPrtUsed);
  ctx->ubKvUsed = 0;
  ctx->ubKvSent = 0;
  ctx->ubLastMainPeriod = 0;
  uwCatLocKpCnt = uwOrdKpCnt = 0;
  if (ctx->pubKpItem != nullptr) std::memset(ctx->pubKpItem, 0, size_t(kMaxTransLines) * kKpItemSize);
  if (IsOrdContext(ctx)) GetECRpxgp()->ulKpOrderNo = 0;
  // The kitchen number is set one ahead of the register's current consecutive number, the number
  // this sale is going to get.
  SetKpulConsNo(GetConsNo(ctx) + 1);
  ctx->uwKvSeq = 1;
  SetETDKpPeriod(ctx);
}

// ---- Order numbers and display ----

uint32_t GetKpulConsNo() { return GetECRpxgp()->ulKpConsNo; }

void SetKpulConsNo(uint32_t n) {
  // The number runs 1..9999: 10000 wraps to 0 and is stored as 1.
  n %= kKpConsMod;
  GetECRpxgp()->ulKpConsNo = n == 0 ? 1 : n;
}

uint32_t GetulCurKpOrder(remote_global* ctx) { return ctx->ulKpOrderNo; }
void SetulCurKpOrder(remote_global* ctx, uint32_t n) { ctx->ulKpOrderNo = n; }
uint32_t GetulLastKpOrderNum() { return GetECRpxgp()->ulLastKpOrderNum; }
void SetulLastKpOrderNum(uint32_t n) { GetECRpxgp()->ulLastKpOrderNum = n; }

uint32_t IssueKpOrderNum() {
  if (pxData == nullptr) return 1;
  // Reading, adding and writing back stay under one lock, or two tasks could issue the same
  // number.
  SemLock lock(EngineSemId(SEM_KPOD));
  // 999999 is followed by 1, as 0 means that a sale has no number yet.
  uint32_t n = (GetPgmU32(sysvar::kGlobalOrderNo) + 1) % kOrderMod;
  if (n == 0) n = 1;
  const uint8_t le[4] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
  PowerFailGuard guard;
  guard.write(pxData + sysvar::kGlobalOrderNo, le, sizeof le);
  return n;
}

int GetKpOrderNum(remote_global* ctx) {
  // A number is fetched once per sale: as long as ulKpOrderNo is not 0, later calls keep it.
  if (ctx->ulKpOrderNo == 0 && Opt(kpkv::kGlobalOrderNo)) {
    const long master = OptBcdValue(smode::kKpGlobalOrderRegister);
    // The master register counts itself and the others ask it over the network. A negative answer
    // leaves the number 0, and the local number below takes over.
    const long n = master == GetRegNum() ? long(IssueKpOrderNum()) : IrcGetKpNum(int(master));
    if (n >= 0) ctx->ulKpOrderNo = uint32_t(n);
  }
  // Register 3 with kitchen number 127 gives 127 + 3 * 10000 = 30127, so registers do not share
  // numbers.
  if (ctx->ulKpOrderNo == 0) ctx->ulKpOrderNo = GetKpulConsNo() % kKpConsMod + uint32_t(GetRegNum()) * kKpConsMod;
  SetulLastKpOrderNum(ctx->ulKpOrderNo);
  return 0;
}

void DspOrderNum(remote_global* ctx) {
  if (!Opt(kpkv::kDisplayKpOrderNo) || ctx->ulKpOrderNo == 0) return;
  char text[12];
  // Six digits at most: 1230127 is shown as [230127].
  std::snprintf(text, sizeof text, "[%06lu]", static_cast<unsigned long>(ctx->ulKpOrderNo % kOrderMod));
  DisplayRegLines(ctx, 12, 2, text);
}

void DspKpPeriod(remote_global* ctx, char* text) {
  if (!Opt(kpkv::kDisplayKpTimePeriod)) return;
  // The override counts 1..4 with 0 for none, GetKpTime 0..3, hence the + 1.
  const int period = ctx->ubKpPeriod != 0 ? ctx->ubKpPeriod : GetKpTime() + 1;
  char mark[4];
  const int len = std::snprintf(mark, sizeof mark, "#%d", period % 10);
  // Overwrites positions 8 and 9 without adding a NUL, so the caller's text must already be at
  // least that long.
  std::memcpy(text + 8, mark, size_t(len));
  DisplayRegLines(ctx, 1, 2, text);
}

// ---- Period and routing ----

int GetKpTime() {
  uint16_t now = 0;
  uint8_t weekday = 0;
  SchTime(&now, &weekday);
  // The first period that contains the current minute wins, both ends included. A period record
  // that cannot be read is passed over, and without a match period 0 applies.
  for (int p = 0; p < kPeriods; ++p) {
    uint8_t rec[4];
    if (GetFileRec(F_KP_TIME, uint16_t(p), 1, rec) != 1) continue;
    const int start = GetActMin(rec), end = GetActMin(rec + 2);
    if (start <= now && now <= end) return p;
  }
  return 0;
}

int IsKp(int period, int row) { return RouteByte(period, row, 0); }

int GetKpGrp(int period, int row, int column) {
  // Checked here because column 9 would read the printer byte of the next row.
  if (column < 0 || column >= kRouteCols) return 0;
  return RouteByte(period, row, 1 + column);
}

bool CheckKpNo(int n, int group, int grill) {
  uint8_t g[stgrp::kSize];
  if (n < 0 || n >= kRouteCols || !ReadKpStatus(group, g)) return false;
  // `n` counts from 0 and the stored grill group from 1 in BCD: byte 0x04 matches n = 3. Each item
  // has one grill group but may have several KP group bits.
  if (grill) return BcdByte(g[stgrp::kGrillGroupByte]) == n + 1;
  return g[kKpGroupBits[n].byte] & kKpGroupBits[n].mask;
}

bool NoKpRoute(int group, int grill) {
  uint8_t g[stgrp::kSize];
  // An unreadable status group counts as having no route.
  if (!ReadKpStatus(group, g)) return true;
  // For the grill only a condiment without a grill group is reported; a main item without one is
  // not.
  if (grill) return (g[13] & stgrp::kCondiment) && g[stgrp::kGrillGroupByte] == 0;
  return ((g[16] | g[17] << 8) & kAnyKpGroup) == 0;
}

// ---- Preparation before a send ----

int CondCnt(remote_global* ctx, int index, int to) {
  kp_item* items = KpItems(ctx);
  // Cuts the range at the last entry, so callers may pass a larger `to`.
  to = std::min(to, Count(ctx) - 1);
  int n = 0;
  // Corrected main items do not end the run and are counted, so that index + n is its last entry.
  // Main, condiment, corrected main, condiment, main gives 3; LiveCondiments leaves the corrected
  // ones out.
  for (int k = index + 1; items != nullptr && k <= to; ++k, ++n)
    if (!(items[k].ubFlags & kKpCondiment) && !OwnLineCorrected(ctx, items[k])) break;
  return n;
}

// More than a test: when it answers true, the condiments of b are already added to those of a and
// marked done. The caller adds the two main entries itself.
bool IsConOk(remote_global* ctx, int a, int item_a, int b, int item_b, int to) {
  kp_item* items = KpItems(ctx);
  const itemz_rec* ra = Line(ctx, item_a);
  const itemz_rec* rb = Line(ctx, item_b);
  if (items == nullptr || ra == nullptr || rb == nullptr) return false;
  // A link item combines only with the lines of its own link chain.
  if (ra->ubType == ITM_PLU && (ra->ubFlag29 & kItm29Link)) {
    const int next = GetNextMainItem(ctx, item_a + 1, ctx->pxItemzTbl->count - 1, 0, 0, 0, 0);
    if (next >= 0 && item_b >= next) return false;
  }
  // The same item at another price stays on its own line.
  if (std::memcmp(ra->aubCode, rb->aubCode, sizeof ra->aubCode) != 0 || ra->slPrice != rb->slPrice) return false;
  int ca[kMaxTransLines], cb[kMaxTransLines];
  const int na = LiveCondiments(ctx, a, to, ca);
  const int nb = LiveCondiments(ctx, b, to, cb);
  if (na != nb) return false;
  // Condiments are compared by position, so the same ones in another order do not combine. The
  // whole list is compared before the first amount is changed, so a mismatch leaves both items as
  // they were.
  for (int k = 0; k < na; ++k)
    if (!LikeCondiments(ctx, items[ca[k]], items[cb[k]])) return false;
  for (int k = 0; k < na; ++k) {
    items[ca[k]].slQty += items[cb[k]].slQty;
    items[ca[k]].slAmount += items[cb[k]].slAmount;
    items[cb[k]].ubFlags |= kKpDone;
  }
  return true;
}

// Three passes over from..to: drop corrected texts that were not sent, fill quantities and
// amounts, then fold like items together if the option asks for it.
void ConKitem(remote_global* ctx, int from, int to) {
  kp_item* items = KpItems(ctx);
  if (items == nullptr) return;
  from = std::max(from, 0);
  to = std::min(to, Count(ctx) - 1);
  for (int i = from; i <= to; ++i) {
    kp_item& e = items[i];
    if ((e.ubFlags & kKpAlpha) && OwnLineCorrected(ctx, e)) {
      const itemz_rec* own = Line(ctx, OwnLine(e));
      if (!Sent(own)) e.ubFlags |= kKpDone;
    }
  }
  // The mask also passes over condiments; they are reached through their main item.
  const auto live = [&](int i) { return !(items[i].ubFlags & kKpCondWalkMask) && !OwnLineCorrected(ctx, items[i]); };
  for (int i = from; i <= to; ++i) {
    if (!live(i)) continue;
    // The values are set and not added to, so a repeated send starts from the item lines and not
    // from sums an earlier combining left.
    FillFromLine(ctx, items[i]);
    const int n = CondCnt(ctx, i, to);
    for (int k = i + 1; k <= i + n; ++k) FillFromLine(ctx, items[k]);
  }
  if (!Opt(kpkv::kCombineLikeItems)) return;
  // A text is never folded into an item: once attached it names its main
  // item's line, and combining would count that item twice.
  const auto combinable = [&](int i) { return live(i) && !(items[i].ubFlags & kKpAlpha); };
  for (int i = from; i <= to; ++i) {
    if (!combinable(i)) continue;
    for (int j = i + 1; j <= to; ++j) {
      if (!combinable(j) || !IsConOk(ctx, i, items[i].uwItem, j, items[j].uwItem, to)) continue;
      // The first entry collects the later ones: three equal items of quantity 100 become one of
      // 300, and the other two are marked done for the walks that follow.
      items[i].slQty += items[j].slQty;
      items[i].slAmount += items[j].slAmount;
      items[j].ubFlags |= kKpDone;
    }
  }
}

int GetLinkAlphaStatus(remote_global* ctx, int from, int to, int index) {
  kp_item* items = KpItems(ctx);
  if (items == nullptr) return kErrNoData;
  to = std::min(to, Count(ctx) - 1);
  // Neither a text nor a condiment can own a text.
  const auto main_item = [&](int k) {
    const itemz_rec* r = Line(ctx, items[k].uwItem);
    return !(items[k].ubFlags & kKpAlpha) && r != nullptr && !CondimentGroup(r->uwStatus);
  };
  // The nearest main item before the text wins. Only a text ahead of the first main item of the
  // range looks forward.
  for (int k = index - 1; k >= std::max(from, 0); --k)
    if (main_item(k)) return items[k].uwItem;
  for (int k = index + 1; k <= to; ++k)
    if (main_item(k)) return items[k].uwItem;
  return kErrNoData;
}

int AdjustKpAlpha(remote_global* ctx, int from, int to) {
  kp_item* items = KpItems(ctx);
  if (items == nullptr) return 0;
  for (int i = std::max(from, 0); i <= std::min(to, Count(ctx) - 1); ++i) {
    if (!(items[i].ubFlags & kKpAlpha)) continue;
    // The search stays inside from..to, so a text is not tied to an item outside this send. On an
    // error, texts handled before it keep their new main item.
    const int main = GetLinkAlphaStatus(ctx, from, to, i);
    if (main < 0) return main;
    items[i].uwItem = uint16_t(main);
  }
  return 0;
}

namespace {

// The end is excluded here, while NextKpLink includes it when it passes category items over.
bool InRange(uint64_t n, uint64_t start, uint64_t end) { return n >= start && n < end; }

// Walks forward from the line after `item` to the first plain item still valid, passing corrected,
// voided and returned lines, and answers its status group. The end of the table gives -1.
int NextKpLink(remote_global* ctx, int item, const ord_ranges& r) {
  for (int i = item + 1;; ++i) {
    const itemz_rec* line = Line(ctx, i);
    if (line == nullptr) return -1;
    if (line->ubType != ITM_PLU || (line->ubFlag2 & (kItm2Corrected | kItm2PvVoid | kItm2Return)) ||
        (line->ubFlag3 & kItm3VoidMode))
      continue;
    // A category PLU is no plain item here, whichever end of the range.
    const uint64_t n = OrdPluNumber(line->aubCode);
    // An end of 0 means no category range is set up, and no item is passed over for it.
    if (r.ulCatEnd != 0 && n >= r.ulCatStart && n <= r.ulCatEnd) continue;
    return line->uwStatus;
  }
}

}  // namespace

// Category and location lines of a handheld order take the status group of
// the plain item that follows them, so that they are routed with it.
void AdjCategory(remote_global* ctx, int from, int to, int* location) {
  *location = -1;
  // Follows the reset of *location, so the caller gets -1 also when there is nothing to adjust.
  if (!IsOrdContext(ctx)) return;
  const kp_item* items = KpItems(ctx);
  if (items == nullptr) return;
  const ord_ranges r = OrdStoredRanges();
  if (r.ulCatEnd == 0) return;
  for (int e = std::max(from, 0); e <= std::min(to, Count(ctx) - 1); ++e) {
    const itemz_rec* line = Line(ctx, items[e].uwItem);
    if (line == nullptr || line->ubType != ITM_PLU) continue;
    const uint64_t n = OrdPluNumber(line->aubCode);
    const bool loc = InRange(n, r.ulLocStart, r.ulLocEnd);
    if (!loc && !InRange(n, r.ulCatStart, r.ulCatEnd)) continue;
    const int link = NextKpLink(ctx, items[e].uwItem, r);
    // With no plain item after it, the line keeps its link as it was and is not reported as a
    // location.
    if (link < 0) continue;
    // The group goes into the line's side record; its own status group stays unchanged.
    LineAux(ctx, items[e].uwItem)->uwCatLink = uint16_t(link);
    // Reports the kitchen entry of the first location line, not its item line.
    if (loc && *location < 0) *location = e;
  }
}

int GetNextKpLink(remote_global* ctx, int item) {
  // Outside a handheld order the ranges are empty, so items are not left out as categories.
  return NextKpLink(ctx, item, IsOrdContext(ctx) ? OrdStoredRanges() : ord_ranges{});
}

void GetKpLinkPluDesc(remote_global* ctx, int item, char* text) {
  text[0] = '\0';
  const itemz_rec* r = Line(ctx, item);
  if (r == nullptr) return;
  price_plu_main plu{}, link{};
  int position = 0;
  const uint8_t zero[kPluCodeLen] = {};
  // The line's own description stands unless the PLU is found, has a stock link, and the linked
  // PLU is found too.
  const char* desc = LineAux(ctx, item)->acDesc;
  if (SrhPLU(&plu, r->aubCode, &position) >= 0 && std::memcmp(plu.aubStockLink, zero, kPluCodeLen) != 0 &&
      SrhPLU(&link, plu.aubStockLink, &position) >= 0)
    desc = link.acDesc;
  std::memcpy(text, desc, 20);
  text[20] = '\0';
}

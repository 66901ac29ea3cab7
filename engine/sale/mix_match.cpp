/*
 * Counts the units sold under each mix-and-match or promotion table, turns them into complete
 * sets, and works out the discount and how it spreads over the lines. MngMnmNew drives a
 * settlement: it clears the provisional state, walks the item lines twice and runs the itemizer,
 * while MnmItemz computes a discount line through AdjustMNMCnt or AdjustPromotion. Units live in
 * two places, the lasting counts and the counts of the current pass, and ubPromoPass decides which
 * one is written. MnmBackup must be called before a settlement that may have to be undone, because
 * restoring needs the state it saved.
 */
#include "engine/sale/mix_match.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sale/itemizer.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/line_order.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/core/report_counters.h"
#include "platform/sram.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kMaxTables = 200, kMaxEntries = 99;
// Returned by AdjustPromotion when the number of sets given has moved. It is positive, so callers
// that test only for negative results take it as success.
constexpr int kSetsChanged = 19888;
// Returned in mode 1, which only asks, when the units would complete at least one set.
constexpr int kSetComplete = 999;
constexpr int kFuncSubtotal = 218;
constexpr uint32_t kKindCancel = 0x0100;  // transaction kind bit of a cancelled sale
constexpr uint8_t kItm4FixedUsed = 0x40;  // byte 4: units used by a fixed-price set
constexpr uint16_t kFinMnm = 169, kEmpMnm = 108;  // "M&M TTL"
constexpr int kFin = 4, kEmp = 3;
// Replaces the table number in a line's auxiliary record once UpdateMnmNet has used the line, so
// that no later set of the same table picks it up again.
constexpr uint16_t kShareTaken = 0xFFFF;

// Table and entry numbers index these context arrays directly, so the limits above must match
// their sizes.
static_assert(sizeof(remote_global::aswMnmCnt) / sizeof(int16_t) == kMaxTables);
static_assert(sizeof(remote_global::aswPromoPass[0]) / sizeof(int16_t) == kMaxEntries);

// Two packed bytes make four digits: 0x12 0x34 gives 1234.
int Bcd4(const uint8_t* b) { return (b[0] >> 4) * 1000 + (b[0] & 0x0F) * 100 + (b[1] >> 4) * 10 + (b[1] & 0x0F); }
int32_t Bcd8(const uint8_t* b) {
  int32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v * 100 + (b[i] >> 4) * 10 + (b[i] & 0x0F);
  return v;
}

// Unit counts stop at the 16-bit limits instead of wrapping, since a wrapped count would change
// sign and look like returned goods.
int16_t Sat16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
bool Fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

bool EmptyCode(const uint8_t* code) {
  static constexpr uint8_t zero[9] = {};
  return std::memcmp(code, zero, 9) == 0;
}
bool UsedEntry(const mnm_table& r, int i) { return !EmptyCode(r.axEntry[i].aubCode); }
int EntryQty(const mnm_table& r, int i) { return Bcd4(r.axEntry[i].aubQty); }
int32_t Price(const mnm_table& r) { return Bcd8(r.aubPrice); }

// The persistent entry counts of table t: 16-bit little-endian words placed
// after the promotion tables by the memory allocation.
uint8_t* PromoWords(int table) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || pubSram == nullptr || pxData == nullptr) return nullptr;
  if (table < 1 || table > MnmTableCount()) return nullptr;
  const uint32_t at = GetPgmU32(sysvar::kMnmItemWords);
  const uint64_t bytes = 2ull * a->uwMnmItems * a->uwMnmTables;
  // The whole area of all tables must fit, not just the table asked for; an offset of 0 means no
  // area was set up.
  if (at == 0 || at + bytes > kSramSize) return nullptr;
  // The step from table to table uses the allocated entry count, which may exceed MnmEntryCount.
  // With 10 entries allocated, table 3 starts 40 bytes into the area.
  return pubSram + at + 2ull * a->uwMnmItems * uint64_t(table - 1);
}
int16_t Word(const uint8_t* words, int i) {
  int16_t v;
  std::memcpy(&v, words + 2 * i, 2);
  return v;
}
void SetWord(uint8_t* words, int i, int16_t v) { std::memcpy(words + 2 * i, &v, 2); }

void LoadWords(const uint8_t* words, int16_t* counts) {
  for (int i = 0; i < MnmEntryCount(); ++i) counts[i] = Word(words, i);
}
void StoreWords(uint8_t* words, const int16_t* counts) {
  for (int i = 0; i < MnmEntryCount(); ++i) SetWord(words, i, counts[i]);
}

void AddSets(remote_global* ctx, int table, int64_t sets) {
  int16_t& s = ctx->aswMnmSets[table - 1];
  // Held within -127 to 127: 120 sets plus 10 more stay at 127.
  s = int16_t(std::clamp<int64_t>(s + sets, -127, 127));
}

// The PLU record's table of a main-table line, 0 when it has none.
int LinePluTable(const itemz_rec* r) {
  // Lines without a usable PLU record give 0, which matches no table because tables are numbered
  // from 1.
  if (r->uwPluRec > kNotFoundPluRec) return 0;
  price_plu_main plu{};
  if (GetFileRec(F_PLU, r->uwPluRec, 1, &plu) < 0) return 0;
  return Bcd4(plu.aubMnmTable);
}

// Negates the discount and counts it in "M&M TTL" (final settlement only:
// the counters ignore the promotion pass).
int CalcMNM(remote_global* ctx, const itemz_rec* line, int32_t* sets, int32_t* amount, int pass) {
  *amount = -*amount;
  const int table = reinterpret_cast<const itm_mnm*>(line)->uwTable;
  // Passes 2 and 3 leave the counters alone, and so does a line without sets or without a table
  // number.
  if (*sets != 0 && table != 0 && (pass == 0 || pass == 1))
    AdCntl2(ctx, *sets, *amount, kFinMnm, kFin, kEmpMnm, kEmp, 0);
  return 0;
}

}  // namespace

int MnmTableCount() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || paxFileTab == nullptr) return 0;
  // The smallest of three limits: what was allocated, the size of the context arrays, and the
  // records in use in the file.
  return std::min<int>(std::min<int>(a->uwMnmTables, kMaxTables), paxFileTab[F_MNM_TBL].used);
}

int MnmEntryCount() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || paxFileTab == nullptr) return 0;
  // The first 27 bytes of a record are not entries; the entries that fit in the rest of the file's
  // record size bound the count.
  const int fits = (int(paxFileTab[F_MNM_TBL].size) - 27) / int(sizeof(mnm_entry));
  return std::clamp(std::min<int>(a->uwMnmItems, fits), 0, kMaxEntries);
}

int ReadMnmTable(int table, mnm_table* record) {
  *record = mnm_table{};
  if (table < 1 || table > MnmTableCount()) return kErrRangeOver;
  // A file record larger than the structure would be read past its end, so it is refused before
  // the read. A shorter one leaves the tail zero, which reads as unused entries.
  if (paxFileTab[F_MNM_TBL].size > sizeof(mnm_table)) return kErrWrongFile;
  const int rc = GetFileRec(F_MNM_TBL, uint16_t(table - 1), 1, record);
  return rc < 0 ? rc : 0;
}

void AddPromoEntryCount(int table, int entry, int32_t units) {
  uint8_t* words = PromoWords(table);
  if (words == nullptr || entry < 0 || entry >= MnmEntryCount()) return;
  // Saturates like the other counts, and the change is lasting: it goes to the stored words and
  // not to the counts of the pass.
  SetWord(words, entry, int16_t(std::clamp<int32_t>(Word(words, entry) + units, INT16_MIN, INT16_MAX)));
}

int MnmSetQty(const mnm_table* record) { return Bcd4(record->aubQty); }

int32_t MnmLineUnits(const itemz_rec* line) {
  if (line->slMult == 0) return 1;
  // Whole units of the multiplier: "3" keyed is 300 with two decimals.
  int32_t units = line->slMult;
  // Integer division drops the fraction, so 250 with two decimals counts as 2 units.
  for (int d = line->ubDecimals & 0x0F; d > 0; --d) units /= 10;
  return units;
}

namespace {

// What the final settlement of a tender key changes, kept until the key's
// handler answers: a refused tender leaves the sale as it was, its
// promotions still provisional, so that later keys change them again.
struct MnmSaved {
  uint16_t count, computed, resume, insert;
  int waiting;  // lines waiting at the end (they are saved with the rest)
  std::vector<uint8_t> items, aux;
  std::vector<reg_pend> regs;
  uint8_t trans[kTaxBlkSize], pre[kTaxBlkSize], post[kTaxBlkSize];
  uint8_t pending[sizeof remote_global::aubTaxPending];
  int16_t units[kMaxTables], sets[kMaxTables];
  // One flat list, table after table and entry after entry. Restoring walks the tables in the same
  // order to put each count back in its place.
  std::vector<int16_t> words;
  cntl_pair fin, emp;
};
MnmSaved& Saved(const remote_global* ctx) {
  // Two static slots keep an order context and the other context from overwriting each other's
  // saved sale.
  static MnmSaved saved[2];
  return saved[IsOrdContext(ctx) ? 1 : 0];
}

}  // namespace

// With `restore` 0 this saves the sale; otherwise it puts the saved sale back if ubMnmBackup is 1.
// The saved copy is used once at most, because the flag and the lists are cleared after either
// outcome of a restore.
void MnmBackup(remote_global* ctx, int restore) {
  MnmSaved& s = Saved(ctx);
  itemz_tbl* t = ctx->pxItemzTbl;
  if (!restore) {
    // Dropped first, so that leaving early without an item table cannot leave an older copy marked
    // as usable.
    ctx->ubMnmBackup = 0;
    if (t == nullptr || t->items == nullptr) return;
    s.count = t->count;
    s.computed = t->computed;
    s.resume = t->resume;
    s.insert = t->insert;
    s.waiting = WaitingLines(ctx);
    s.items.assign(t->items, t->items + size_t(t->count) * kItemzRecSize);
    s.aux.assign(t->aux, t->aux + size_t(t->count) * kItemzAuxSize);
    s.regs.assign(LineRegCopy(ctx, 0), LineRegCopy(ctx, 0) + t->count);
    std::memcpy(s.trans, TransTaxBlk(ctx), kTaxBlkSize);
    std::memcpy(s.pre, ctx->aubTaxPreLine, kTaxBlkSize);
    std::memcpy(s.post, ctx->aubTaxPostLine, kTaxBlkSize);
    std::memcpy(s.pending, ctx->aubTaxPending, sizeof s.pending);
    std::memcpy(s.units, ctx->aswMnmCnt, sizeof s.units);
    std::memcpy(s.sets, ctx->aswMnmSets, sizeof s.sets);
    s.words.clear();
    for (int tb = 1; tb <= MnmTableCount(); ++tb)
      if (const uint8_t* w = PromoWords(tb))
        for (int i = 0; i < MnmEntryCount(); ++i) s.words.push_back(Word(w, i));
    s.fin = ctx->axFinCntl[kFinMnm];
    s.emp = ctx->axEmpCntl[kEmpMnm];
    ctx->ubMnmBackup = 1;
    return;
  }
  // Only a settlement this key made is taken back, never a closed sale's.
  if (ctx->ubMnmBackup == 1 && t != nullptr && t->items != nullptr && t->count >= s.count) {
    // Lines added since the save fall away through the lower count alone; their bytes stay in the
    // table beyond it.
    t->count = s.count;
    t->computed = s.computed;
    t->resume = s.resume;
    t->insert = s.insert;
    SetWaitingLines(ctx, s.waiting);
    std::copy(s.items.begin(), s.items.end(), t->items);
    std::copy(s.aux.begin(), s.aux.end(), t->aux);
    std::copy(s.regs.begin(), s.regs.end(), LineRegCopy(ctx, 0));
    std::memcpy(TransTaxBlk(ctx), s.trans, kTaxBlkSize);
    std::memcpy(ctx->aubTaxPreLine, s.pre, kTaxBlkSize);
    std::memcpy(ctx->aubTaxPostLine, s.post, kTaxBlkSize);
    std::memcpy(ctx->aubTaxPending, s.pending, sizeof s.pending);
    std::memcpy(ctx->aswMnmCnt, s.units, sizeof s.units);
    std::memcpy(ctx->aswMnmSets, s.sets, sizeof s.sets);
    size_t k = 0;
    // The index runs on across tables, and its bound keeps the reads inside the list if there are
    // now more counts than were saved.
    for (int tb = 1; tb <= MnmTableCount(); ++tb)
      if (uint8_t* w = PromoWords(tb))
        for (int i = 0; i < MnmEntryCount() && k < s.words.size(); ++i) SetWord(w, i, s.words[k++]);
    ctx->axFinCntl[kFinMnm] = s.fin;
    ctx->axEmpCntl[kEmpMnm] = s.emp;
    ctx->ubMnmSettled = ctx->ubMnmFinal = 0;
  }
  ctx->ubMnmBackup = 0;
  s.items.clear();
  s.aux.clear();
  s.regs.clear();
  s.words.clear();
}

namespace {

// Whether a context's promotion state is known to be all clear: only the
// promotion tables write it, so with none programmed it stays clear once
// cleared and a key need not clear it (40 KB and every line) again. Unknown
// after a start: the state may come from before it.
bool& PromoStateClear(const remote_global* ctx) {
  static bool clear[2] = {false, false};
  return clear[IsOrdContext(ctx) ? 1 : 0];
}

}  // namespace

// Clears what a provisional pass left behind: taxable amounts, the lines' shares, the promotion
// table and the pass counts. The lasting counts in aswMnmCnt and in the stored words are not
// touched; ClrMnmCounters resets those.
void InitMnmNew(remote_global* ctx) {
  const bool no_tables = MnmTableCount() == 0;
  if (no_tables && PromoStateClear(ctx)) return;
  // Remembered as clear only when no tables exist; as soon as one is programmed, each call clears
  // again.
  PromoStateClear(ctx) = no_tables;
  std::memset(ctx->aubVxTaxBlk, 0, sizeof(tax_able) * TAX_REC_COUNT);
  if (itemz_tbl* t = ctx->pxItemzTbl; t != nullptr && t->items != nullptr) {
    for (int i = 0; i < t->count; ++i) {
      // Frees the lines that a fixed-price set used, so that GetPromotionDiscFP can choose among
      // them again.
      ItemRec(t, i)->ubFlag4 &= uint8_t(~kItm4FixedUsed);
      ItemAux(t, i)->slMnmAmt = 0;
      ItemAux(t, i)->slMnmUnits = 0;
    }
  }
  if (itemz_tbl* p = ctx->pxVxItemz; p != nullptr && p->items != nullptr) {
    for (int i = 0; i < p->count; ++i) {
      ItemAux(p, i)->slMnmAmt = 0;
      ItemAux(p, i)->slMnmUnits = 0;
    }
    p->count = p->computed = p->resume = 0;
    p->insert = kInsertAppended;
  }
  std::memset(ctx->aswPromoPass, 0, sizeof ctx->aswPromoPass);
  std::memset(ctx->aswMnmPass, 0, sizeof ctx->aswMnmPass);
}

// Resets the lasting unit counts and the sets given. The counts of the current pass stay, since
// InitMnmNew owns them.
void ClrMnmCounters(remote_global* ctx) {
  std::memset(ctx->aswMnmCnt, 0, sizeof ctx->aswMnmCnt);
  std::memset(ctx->aswMnmSets, 0, sizeof ctx->aswMnmSets);
  for (int t = 1; t <= MnmTableCount(); ++t)
    if (uint8_t* words = PromoWords(t)) std::memset(words, 0, 2 * size_t(MnmEntryCount()));
}

int IsMNMValid(int table, const uint8_t* code) {
  if (table == 0) return 0;
  mnm_table rec;
  if (ReadMnmTable(table, &rec) < 0) return 0;
  // Any type but mix and match works through its list of codes, so a PLU that is not listed cannot
  // take part.
  if (rec.ubType != MNM_MIXMATCH && GetPromotionItem(code, &rec, 1) == kNoPromoItem) return 0;
  // The type is blanked in the local copy so that it does not count as content in the scan below,
  // which asks whether anything at all is programmed from byte 20 on.
  rec.ubType = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&rec);
  const size_t size = paxFileTab[F_MNM_TBL].size;
  return std::any_of(bytes + 20, bytes + size, [](uint8_t b) { return b != 0; }) ? 1 : 0;
}

// With `match` 0 the code is ignored and the first used entry is returned. When a code is listed
// twice, the first entry takes all its units.
int GetPromotionItem(const uint8_t* code, const mnm_table* record, int match) {
  for (int i = 0; i < MnmEntryCount(); ++i) {
    if (!UsedEntry(*record, i)) continue;
    if (!match || std::memcmp(record->axEntry[i].aubCode, code, 9) == 0) return i;
  }
  return kNoPromoItem;
}

int32_t GetPluAmount(remote_global* ctx, int line, int want_quantity) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || line < 0 || line >= t->count) return 0;
  const itemz_rec* r = ItemRec(t, line);
  if (r->slMult != 0) {
    // Starts from one unit, 100 hundredths at the unit price, and lets CalMulDiv scale both: price
    // 250 with a multiplier of 3 gives quantity 300 and amount 750.
    int32_t qa[2] = {100, r->slPrice};
    if (CalMulDiv(ctx, r, qa) < 0) return 0;
    return want_quantity ? qa[0] : qa[1];
  }
  int32_t amount = 0;
  return CalItemTtlAmt(ctx, line, &amount) < 0 ? 0 : amount;
}

// Finds the complete sets in a mix-and-match table's pooled units. Mode 0 settles them and keeps
// the remainder, mode 1 only asks, and mode 2 adds the units to the count. Kinds 1 and 3 turn the
// sign of the units and of the result. With a set of 3 at 100 and 7 units counted, mode 0 gives 2
// sets and a discount of 200 and leaves 1 unit.
int AdjustMNMCnt(remote_global* ctx, int table, int32_t units, int32_t* amount, int32_t* sets, int mode, int kind) {
  *amount = 0;
  *sets = 0;
  mnm_table rec;
  if (int rc = ReadMnmTable(table, &rec); rc < 0) return rc;
  const int q = MnmSetQty(&rec);
  if (q == 0) return kErrMixAndMatch;
  const int s = (kind == 1 || kind == 3) ? -1 : 1;
  const int64_t u = int64_t(s) * units;
  int16_t& c = ctx->aswMnmCnt[table - 1];
  int16_t& p = ctx->aswMnmPass[table - 1];
  const bool promo = ctx->ubPromoPass;
  const auto count_units = [&] {
    if (promo) p = Sat16(p + u);
    else c = Sat16(c + u);
  };
  // In mode 0 the sum holds only units that were counted before, so the caller's `units` must not
  // be added again.
  const int64_t n = int64_t(c) + p + (mode != 0 ? u : 0);
  if (n >= 0 && n < q) {
    // Less than one set: the units of the pass are folded into the lasting count, and no discount
    // arises.
    if (mode == 0 && !promo) c = Sat16(n);
    if (mode == 2) count_units();
    return 0;
  }
  int64_t k = n / q, r = n % q;
  // Once sets were given, a part set taken back takes back a whole one.
  if (n < 0 && ctx->aswMnmSets[table - 1] >= 1) {
    // Rounds down where plain division rounds towards zero. With a set of 3, a sum of -1 takes
    // back 1 set and leaves 2 units, and -4 takes back 2 sets and also leaves 2.
    k = -(((-n - 1) / q) + 1);
    r = n - k * q;
  }
  const int64_t discount = s * k * int64_t(Price(rec));
  // Tested before any count is written, so an overflowing discount leaves the counts as they were.
  if (!Fits32(discount)) return kErrRangeOver;
  *amount = int32_t(discount);
  *sets = int32_t(s * k);
  if (mode == 1) return k != 0 ? kSetComplete : 0;
  if (mode == 2) {
    count_units();
  } else if (mode == 0 && !promo) {
    c = Sat16(r);
    AddSets(ctx, table, k);
  }
  return 0;
}

// Number of complete sets in the stored counts plus those of the pass, negative for returned
// goods. A fixed-price table with a set quantity pools its entries; otherwise the scarcest entry
// decides. With quantities 1 and 2 and counts 3 and 5, the entries allow 3 and 2 sets, so the
// result is 2.
int GetPromotionCnt(remote_global* ctx, const int16_t* counts, const mnm_table* record, int table) {
  const int e = MnmEntryCount();
  const bool in_range = table >= 1 && table <= kMaxTables;
  int32_t total[kMaxEntries] = {};
  for (int i = 0; i < e; ++i) total[i] = int32_t(counts[i]) + (in_range ? ctx->aswPromoPass[table - 1][i] : 0);
  const int q = MnmSetQty(record);
  if (record->ubType == MNM_FIXED && q != 0) {
    int64_t sum = 0;
    for (int i = 0; i < e; ++i)
      if (UsedEntry(*record, i)) sum += total[i];
    // Truncates towards zero, so -5 units with a set of 2 are -2 sets.
    return int(sum / q);
  }
  int64_t sets = -1;
  int64_t sum = 0;
  bool pos = false, neg = false;
  for (int i = 0; i < e; ++i) {
    const int qi = EntryQty(*record, i);
    if (!UsedEntry(*record, i) || qi == 0) continue;
    const int32_t c = total[i];
    // One entry below its quantity rules out any set, so the loop need not go on.
    if (std::abs(c) < qi) return 0;
    pos |= c > 0;
    neg |= c < 0;
    sum += c;
    const int64_t k = std::abs(c) / qi;
    sets = sets < 0 ? k : std::min(sets, k);
  }
  if (sets <= 0) return 0;
  // Sold and returned entries do not combine into a set, except in void mode.
  if (pos && neg && !ctx->ubVoidMode) return 0;
  return int(sum < 0 ? -sets : sets);
}

void UpdatePromotion(int16_t* counts, const mnm_table* record, int32_t sets) {
  const int e = MnmEntryCount();
  const int q = MnmSetQty(record);
  if (record->ubType == MNM_FIXED && q != 0) {
    int64_t need = int64_t(sets) * q;
    for (int i = 0; i < e && need != 0; ++i) {
      if (!UsedEntry(*record, i)) continue;
      const int64_t c = counts[i];
      // Takes only from entries whose count has the sign of the need. For one set of 3, counts of
      // 2, 0 and 4 become 0, 0 and 3.
      const int64_t take = need > 0 ? std::clamp<int64_t>(c, 0, need) : std::clamp<int64_t>(c, need, 0);
      counts[i] = Sat16(c - take);
      need -= take;
    }
    return;
  }
  for (int i = 0; i < e; ++i)
    if (UsedEntry(*record, i)) counts[i] = Sat16(int64_t(counts[i]) - int64_t(sets) * EntryQty(*record, i));
}

// Adds up what the lines making up the sets cost at their ordinary prices, so that AdjustPromotion
// can subtract the fixed price. Lines are taken in table order. Only mode 0 marks them as used, so
// asking in another mode leaves them available.
int GetPromotionDiscFP(remote_global* ctx, int32_t sets, int32_t* full_price, const mnm_table* record, int mode,
                       int table) {
  *full_price = 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->count == 0) return kErrWrongValue;
  const int q = MnmSetQty(record);
  const int64_t n = std::abs(int64_t(sets));
  int64_t full = 0, used = 0;
  const auto usable = [&](int i, int entry) {
    const itemz_rec* r = ItemRec(t, i);
    if (r->ubType != ITM_PLU) return false;
    if (r->ubFlag2 & (kItm2Corrected | kItm2PvVoid | kItm2NoDisp)) return false;
    if (r->ubFlag4 & kItm4FixedUsed) return false;
    const int at = GetPromotionItem(r->aubCode, record, 1);
    if (at == kNoPromoItem || (entry >= 0 && at != entry)) return false;
    // The code being listed is not enough: the line's PLU record must also name this table.
    return LinePluTable(r) == table;
  };
  // Adds the lines of `entry` (any entry: -1) until `want` units are in.
  const auto take = [&](int entry, int64_t want) {
    int64_t got = 0;
    for (int i = 0; i < t->count && got < want; ++i) {
      if (!usable(i, entry)) continue;
      itemz_rec* r = ItemRec(t, i);
      // Quantities are in hundredths, so 250 counts as 2 whole units here.
      const int64_t units = r->slQty / 100;
      const int64_t amount = GetPluAmount(ctx, i, 0);
      full += amount;
      got += units;
      if (mode == 0) r->ubFlag4 |= kItm4FixedUsed;
      // Units beyond the set go back at the line's unit price.
      if (got > want && units != 0) full -= (got - want) * (amount / units);
    }
    used += std::min(got, want);
  };
  if (q != 0) {
    take(-1, n * q);
  } else {
    for (int i = 0; i < MnmEntryCount(); ++i)
      if (UsedEntry(*record, i) && EntryQty(*record, i) != 0) take(i, n * EntryQty(*record, i));
  }
  // Removes the share of units that do not fill a set: 4 units worth 400 with a set of 3 leave
  // 300.
  if (q != 0 && used != 0 && used % q != 0) full -= full * (used % q) / used;
  if (!Fits32(full)) return kErrRangeOver;
  *full_price = int32_t(full);
  return 0;
}

// Does for tables with listed entries what AdjustMNMCnt does for pooled ones, with the same modes
// and kinds. `link` receives the entry's index for a mix-and-match line and the PLU record number
// for a PLU line.
int AdjustPromotion(remote_global* ctx, itemz_rec* line, int table, int32_t units, int32_t* amount, int32_t* sets,
                    int mode, int kind, int16_t* link) {
  *amount = 0;
  *sets = 0;
  mnm_table rec;
  if (int rc = ReadMnmTable(table, &rec); rc < 0) return rc;
  uint8_t code[9];
  const bool mnm_line = line->ubType == ITM_MNM;
  // A mix-and-match line is looked up through its PLU record number, whereas a PLU line carries
  // the code itself.
  if (mnm_line) {
    if (int rc = GetPLUCode(line->uwPluRec, code); rc < 0) return rc;
  } else {
    std::memcpy(code, line->aubCode, sizeof code);
  }
  const int i = GetPromotionItem(code, &rec, 1);
  if (i == kNoPromoItem) return kErrMixAndMatch;
  if (mnm_line) {
    *link = int16_t(i);
  } else {
    int position = 0, record = 0;
    if (int rc = BinSrh(rec.axEntry[i].aubCode, &position, &record); rc < 0) return rc;
    *link = int16_t(record);
  }
  uint8_t* words = PromoWords(table);
  if (words == nullptr) return kErrWrongFile;
  const int s = (kind == 1 || kind == 3) ? -1 : 1;
  const int64_t u = int64_t(s) * units;
  const bool promo = ctx->ubPromoPass;
  int16_t* pass = ctx->aswPromoPass[table - 1];
  int16_t counts[kMaxEntries] = {};
  // The trial works on a copy, so an error further down leaves the stored words unchanged.
  LoadWords(words, counts);
  const int16_t c = counts[i];
  const auto count_units = [&] {
    if (promo) pass[i] = Sat16(pass[i] + u);
    else SetWord(words, i, Sat16(c + u));
  };
  counts[i] = Sat16(c + (mode != 0 ? u : 0));
  const int n = GetPromotionCnt(ctx, counts, &rec, table);
  // The trial units come out again because count_units adds them itself; the set count is already
  // in `n`.
  counts[i] = c;
  if (n == 0) {
    if (mode == 0 && !promo) SetWord(words, i, Sat16(int64_t(c) + pass[i]));
    if (mode == 2) count_units();
    return 0;
  }
  int64_t discount = int64_t(s) * n * Price(rec);
  if (rec.ubType == MNM_FIXED) {
    int32_t full = 0;
    if (GetPromotionDiscFP(ctx, n, &full, &rec, mode, table) < 0) return kErrMixAndMatch;
    // Here the table's price is what a set costs and not what it saves: lines worth 1000 and one
    // set at 800 give a discount of 200.
    discount = full - discount;
  }
  if (!Fits32(discount)) return kErrRangeOver;
  *amount = int32_t(discount);
  *sets = s * n;
  if (mode == 1) return kSetComplete;
  if (mode == 2) {
    count_units();
    return 0;
  }
  if (promo) {
    // During a promotion pass only the pass counts lose the units used, so the lasting counts and
    // the sets given stay as they were.
    UpdatePromotion(pass, &rec, n);
    return 0;
  }
  UpdatePromotion(counts, &rec, n);
  StoreWords(words, counts);
  const int16_t before = ctx->aswMnmSets[table - 1];
  AddSets(ctx, table, n);
  // At the limit of 127 the stored number cannot move, and 0 is returned although sets were given.
  return ctx->aswMnmSets[table - 1] != before ? kSetsChanged : 0;
}

// Computes a mix-and-match line by settling its table in mode 0 and writing sets and discount to
// both the work record and the line. The sign is turned by CalcMNM, so a discount of 200 is stored
// as -200.
int MnmItemz(remote_global* ctx, itemz_rec* line, itemz_work* work, int pass) {
  itm_mnm* m = reinterpret_cast<itm_mnm*>(line);
  mnm_table rec;
  if (int rc = ReadMnmTable(m->uwTable, &rec); rc < 0) return rc;
  int32_t amount = 0, sets = 0;
  int rc;
  if (rec.ubType == MNM_MIXMATCH) {
    rc = AdjustMNMCnt(ctx, m->uwTable, m->slUnits, &amount, &sets, 0, pass);
  } else {
    int16_t link = 0;
    rc = AdjustPromotion(ctx, line, m->uwTable, m->slUnits, &amount, &sets, 0, pass, &link);
  }
  if (rc < 0) return rc;
  CalcMNM(ctx, line, &sets, &amount, pass);
  work->slQty = sets;
  work->slAmount = amount;
  line->slQty = sets;
  m->slAmount = amount;
  return 0;
}

// Adds the units to the caller's running counts, then tells whether each used entry with a
// quantity has enough for `sets`: 2 sets of quantity 3 need 6. A table without such entries never
// counts as reached.
int UpCompMNM(const mnm_table* record, int32_t* counts, int32_t units, const uint8_t* code, int32_t sets) {
  const int at = GetPromotionItem(code, record, 1);
  if (at != kNoPromoItem) counts[at] += units;
  bool any = false;
  for (int i = 0; i < MnmEntryCount(); ++i) {
    const int qi = EntryQty(*record, i);
    if (!UsedEntry(*record, i) || qi == 0) continue;
    if (std::abs(int64_t(counts[i])) < std::abs(int64_t(sets)) * qi) return 0;
    any = true;
  }
  return any ? 1 : 0;
}

// Multiplies the factors (1 + rate) of the first `k` rates; `k` 0 gives 1. Rates of -0.10 and
// -0.05 give 0.90 x 0.95 = 0.855 for `k` 2.
int GetMnmMul(remote_global* ctx, int k, uint8_t result[16]) {
  if (k < 0 || k > ctx->ubMnmNetRateCnt || k > 5) return kErrBadValue;
  const int32_t one = 1;
  if (int rc = BcdChg(LR, &one, 4, result, 16); rc != 0) return rc;
  for (int j = 0; j < k; ++j) {
    uint8_t factor[16], product[16];
    if (int rc = BcdCal(ALRR, &one, 4, ctx->aubMnmNetRate[j], 16, factor, 16); rc != 0) return rc;
    if (int rc = BcdCal(MRRR, result, 16, factor, 16, product, 16); rc != 0) return rc;
    std::memcpy(result, product, 16);
  }
  return 0;
}

// Applies the net rates one on top of the other. With -0.10 and -0.05 the sum is -0.10 + (-0.05 x
// 0.90) = -0.145, so an amount of 1000 gives -145.
int GetMnmNetDisc(remote_global* ctx, int32_t amount, int32_t* result) {
  *result = 0;
  const int n = std::min<int>(ctx->ubMnmNetRateCnt, 5);
  if (n == 0 || amount == 0) return 0;
  // Sum over k of r_k x the product of (1 + r_j) over j < k.
  uint8_t sum[16] = {};
  const int32_t zero = 0;
  if (int rc = BcdChg(LR, &zero, 4, sum, 16); rc != 0) return rc;
  for (int k = 0; k < n; ++k) {
    uint8_t mul[16], term[16], next[16];
    if (int rc = GetMnmMul(ctx, k, mul); rc != 0) return rc;
    if (int rc = BcdCal(MRRR, ctx->aubMnmNetRate[k], 16, mul, 16, term, 16); rc != 0) return rc;
    if (int rc = BcdCal(ARRR, sum, 16, term, 16, next, 16); rc != 0) return rc;
    std::memcpy(sum, next, 16);
  }
  uint8_t product[16];
  if (int rc = BcdCal(MLRR, &amount, 4, sum, 16, product, 16); rc != 0) return rc;
  int32_t v = 0;
  // The conversion takes the first 8 bytes; RoundFunc then gets the last of them and the first one
  // beyond to settle the rounding.
  if (int rc = BcdChg(FL, product, 8, &v, 4); rc != 0) return rc;
  *result = RoundFunc(v, product[7], product[8], ROUND_PERCENT);
  return 0;
}

namespace {

// The net discount a line's mix-and-match share carries: only a line netted
// by a percent key, while the sale nets its promotions (seat-entry bits 2).
int32_t MnmNet(remote_global* ctx, const itemz_rec* r, int32_t share) {
  if ((ctx->xTransOpt.ubSeatMark & 0x03) != 2 || !(r->ubFlag29 & kItm29Netted)) return 0;
  int32_t net = 0;
  return GetMnmNetDisc(ctx, share, &net) == 0 ? net : 0;
}

}  // namespace

// Spreads a settled discount over the lines that earned it, in proportion to their amounts, and
// posts each share to the taxable amounts. Lines are gathered in table order until they hold
// enough units for the sets; if they never do, nothing is shared out.
int UpdateMnmNet(remote_global* ctx, int table, int32_t amount, int32_t sets, tax_blk* taxes, int pass) {
  mnm_table rec;
  if (ReadMnmTable(table, &rec) < 0) return 0;
  itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;
  const int q = MnmSetQty(&rec);
  const int64_t n = std::abs(int64_t(sets));
  int noted[kMaxTransLines];
  int32_t amounts[kMaxTransLines];
  int count = 0;
  int64_t units = 0, total = 0;
  int32_t entry_counts[kMaxEntries] = {};
  bool reached = false;
  for (int i = 0; i < t->count && !reached; ++i) {
    itemz_rec* r = ItemRec(t, i);
    itemz_aux* a = ItemAux(t, i);
    if (r->ubType != ITM_PLU || (r->ubFlag2 & (kItm2Corrected | kItm2PvVoid))) continue;
    if ((r->ubFlag6 & kItm6Returned) || a->uwMnmTable != table) continue;
    // Marked as soon as it is gathered, so a later call for the same table begins with the lines
    // after this one.
    a->uwMnmTable = kShareTaken;
    noted[count] = i;
    amounts[count] = GetPluAmount(ctx, i, 0);
    total += amounts[count];
    ++count;
    units += a->slMnmUnits;
    if (rec.ubType == MNM_FIXED && q != 0) reached = std::abs(units) / q >= n;
    else if (rec.ubType == MNM_MIXMATCH) reached = std::abs(units) >= int64_t(q) * n;
    else reached = UpCompMNM(&rec, entry_counts, a->slMnmUnits, r->aubCode, sets) == 1;
  }
  if (count == 0 || !reached) return 0;

  // Each line's share in 64 bits: amount x discount overflows 32.
  int64_t given = 0;
  int last = 0;
  for (int k = 0; k < count; ++k) {
    // For amounts 300 and 100 and a discount of -99 the shares truncate to -74 and -24, which
    // leaves -1 for the step after the loop. A total of 0 cannot be divided by, so each line then
    // gets its own amount.
    const int64_t share = total == 0 ? amounts[k] : int64_t(amounts[k]) * amount / total;
    const int32_t s32 = int32_t(std::clamp<int64_t>(share, INT32_MIN, INT32_MAX));
    itemz_rec* r = ItemRec(t, noted[k]);
    ItemAux(t, noted[k])->slMnmAmt = s32;
    ItemAux(t, noted[k])->slMnmNet = MnmNet(ctx, ItemRec(t, noted[k]), s32);
    const int32_t work[2] = {ItemAux(t, noted[k])->slMnmUnits, s32};
    Tax2Able(ctx, work, r, taxes, s32, pass);
    given += s32;
    // On equal record numbers the later line wins.
    if (r->uwPluRec >= ItemRec(t, noted[last])->uwPluRec) last = k;
  }
  // The remainder goes to the line of the highest PLU record number.
  if (given != amount) {
    const int32_t rest = int32_t(std::clamp<int64_t>(int64_t(amount) - given, INT32_MIN, INT32_MAX));
    itemz_rec* r = ItemRec(t, noted[last]);
    itemz_aux* a = ItemAux(t, noted[last]);
    a->slMnmAmt += rest;
    a->slMnmNet = MnmNet(ctx, r, a->slMnmAmt);
    // Only the remainder is posted here because the line's first share is already in the taxable
    // amounts, while its net discount is worked out anew from the whole share.
    const int32_t work[2] = {a->slMnmUnits, rest};
    Tax2Able(ctx, work, r, taxes, rest, pass);
  }
  return 0;
}

// Settles the sale's promotions. Mode 0 first removes the promotion rows shown earlier, mode 1
// shows the results as new rows, and mode 2 handles a recalled check without touching the list.
// The first walk over the lines must finish before the second, which runs the itemizer after each
// line.
int MngMnmNew(remote_global* ctx, int mode) {
  itemz_tbl* t = ctx->pxItemzTbl;
  itemz_tbl* promo = ctx->pxVxItemz;
  if (t == nullptr || t->items == nullptr || promo == nullptr || promo->items == nullptr) return 0;
  uint8_t done[kMaxTables] = {};
  if ((ctx->ubAddcFlags & kAddcAdded) || ctx->ubState == ST_ADDCHK || ctx->ubPreState == ST_ADDCHK ||
      ctx->ubState == ST_NULL)
    return 0;
  const int focus = GetFocusedItem();
  if (mode == 0) {
    if (focus < 0 && !IsOrdContext(ctx)) return 0;
    if (ctx->ubState == ST_SPLTEND) return 0;
    ctx->ubPromoPass = 0;
    if (ctx->uwMnmListRow != 0) {
      // uwMnmListRow holds the first promotion row plus 1, with 0 for none. A value of 6 removes
      // rows from the end down to row 5, but never those below uwLastRedrawCnt.
      const int floor = std::max<int>(ctx->uwMnmListRow - 1, ctx->uwLastRedrawCnt);
      for (int n = GetItemCount(ctx); n > floor; --n) RemoveRegItem(ctx, uint16_t(n - 1));
      ctx->uwMnmListRow = 0;
    }
  } else {
    ctx->ubPromoPass = 1;
  }
  InitMnmNew(ctx);
  if ((ctx->ulTransKind & kKindCancel) || MnmTableCount() == 0) {
    ctx->ubPromoPass = 0;
    return 0;
  }

  // The settlement's itemization must not use up the modifiers pending for
  // the cashier's next key.
  const reg_pend pending = ctx->xPendReg;
  // Every exit after this point goes through here, so an error cannot leave the promotion pass
  // switched on or the pending modifiers used up.
  const auto finish = [&](int rc) {
    ctx->xPendReg = pending;
    ctx->ubPromoPass = 0;
    return rc;
  };
  uint16_t marks = 0;
  int16_t found = -1;
  // Fixed before the walks, so lines added to the table by the itemizer are not visited.
  const int count = t->count;
  const auto counted = [&](int i) {
    const itemz_rec* r = ItemRec(t, i);
    return IsUpable(r) == 0 && r->ubType == ITM_PLU;
  };
  for (int i = 0; i < count; ++i) {
    if (!counted(i)) continue;
    // Passed as a copy, so that writes to the table during the call cannot change the line being
    // checked.
    const itemz_rec line = *ItemRec(t, i);
    if (int rc = CheckMNMNew(ctx, i, &line, 2, 0, &found, done, &marks); rc < 0) return finish(rc);
  }
  for (int i = 0; i < count; ++i) {
    if (!counted(i)) continue;
    const itemz_rec line = *ItemRec(t, i);
    if (int rc = CheckMNMNew(ctx, i, &line, 1, 0, &found, done, &marks); rc < 0) return finish(rc);
    key_event ev{};
    ev.swCode = kFuncSubtotal;
    // A recalled check's promotions are settled out of the customer's sight.
    if (mode == 2) ctx->ubPoleDispOff = 1;
    const int rc = MngItemz(ctx, &ev, nullptr, kItemzKey);
    // Reset before the result is tested; otherwise an error would leave the pole display off.
    ctx->ubPoleDispOff = 0;
    if (rc < 0) return finish(rc);
  }
  std::memcpy(ctx->aubVxTaxCopy, ctx->aubVxTaxBlk, sizeof ctx->aubVxTaxCopy);
  // The sale's amounts count the promotions not yet settled; after the
  // settlement they are in the sale itself and nothing is pending.
  *PendingTaxable(ctx) = PromoTaxCopy(ctx)->axAble[TAX_REC_SALE];
  if (mode == 2) return finish(0);
  if (mode == 0 && Opt(print::kPrintPromotionAfterTrigger)) {
    if (int rc = AdjMnmLink(ctx, 0); rc < 0) return finish(rc);
  }
  if (mode == 1) {
    // Read before DspMnmItemz adds its rows, so it is the position of the first of them.
    const int row = GetItemCount(ctx);
    DspMnmItemz(ctx, 1, 0);
    ctx->uwMnmListRow = promo->count > 0 ? uint16_t(row + 1) : 0;
  }
  finish(0);
  // Put back last, after the changes to the list.
  if (focus >= 0) SetFocusedItem(uint16_t(focus));
  return 0;
}

void ClrMnmTempDsp(remote_global* ctx) {
  // The lines above the first item (training line, check title) stay.
  const int floor = std::max<int>(ctx->uwLastRedrawCnt, ctx->ubListFirstLine);
  // Goes from the last row upwards, so that removing one does not shift the numbers of those still
  // to go.
  for (int line = GetItemCount(ctx) - 1; line >= floor; --line) RemoveRegItem(ctx, uint16_t(line));
}

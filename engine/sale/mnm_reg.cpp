// Which lines count toward a promotion table, with which sign, and the
// mix-and-match lines they make: inserted when a set completes and tied to
// the PLU line that triggered them.
#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"

namespace {

// Check returns this when *found holds the index of a matching promotion line. It is positive, so
// callers testing for a negative error don't mistake it for one.
constexpr int kSetsChanged = 19888;
constexpr int kSetComplete = 999;
constexpr uint8_t kSgSingleItem = 0x04;  // status group byte 13

// Reads two packed BCD bytes, high digit first: 0x12 0x34 gives 1000 + 200 + 30 + 4 = 1234. The
// nibbles are not checked.
int Bcd4(const uint8_t* b) { return (b[0] >> 4) * 1000 + (b[0] & 0x0F) * 100 + (b[1] >> 4) * 10 + (b[1] & 0x0F); }

// The check of CheckMNM and, with `in_pass`, of CheckMNMNew (`done` the
// pass's flags per table).
int Check(remote_global* ctx, bool in_pass, int index, const itemz_rec* line, int mode, int kind, int16_t* found,
          uint8_t* done, uint16_t* marks) {
  *found = -1;
  if (line->ubType != ITM_PLU || (line->ubTax & kItm28Netted)) return 0;
  if (line->uwStatus == 0) return kErrLinkedStatusRequired;
  price_plu_main plu{};
  const bool known = line->uwPluRec <= kNotFoundPluRec;
  if (known)
    if (int rc = GetFileRec(F_PLU, line->uwPluRec, 1, &plu); rc < 0) return rc;
  uint8_t group[stgrp::kSize] = {};
  if (LineStatusGroup(line, group) && (group[13] & kSgSingleItem)) return 0;
  if (line->ubFlag30 & kItm30Waste) return 0;
  const int table = known ? Bcd4(plu.aubMnmTable) : 0;
  if (!IsMNMValid(table, plu.aubPluCode)) return 0;
  // Tables count from 1 and the flags from 0. A table whose promotion line went in earlier in this
  // pass is skipped.
  if (in_pass && done != nullptr && done[table - 1]) return 0;
  if (line->slDiv != 0) return kErrMixAndMatch;
  if (line->ubFlag30 & kItm30Promo) return 0;

  int32_t units = MnmLineUnits(line);
  // A void outside the pass negates the units; inside it the units keep their sign and kind flips
  // between 0 and 1 instead. A return negates in both cases, so 3 units on a voided return outside
  // the pass go to -3 and back to 3.
  if (line->ubFlag3 & kItm3VoidMode) {
    if (!in_pass) units = -units;
    else if (kind == 0 || kind == 1) kind ^= 1;
  }
  if (line->ubFlag2 & kItm2Return) units = -units;
  // Mode 1 of the pass hands over zero units, while the real number stays in units for the
  // inserted line.
  const int32_t counted = (in_pass && mode == 1) ? 0 : units;

  mnm_table rec;
  if (int rc = ReadMnmTable(table, &rec); rc < 0) return rc;
  if (CheckPromotion(table) < 0) return 0;
  int32_t amount = 0, sets = 0;
  // Starts as the line's own PLU record. Only AdjustPromotion is given its address and can replace
  // it.
  int16_t link = int16_t(line->uwPluRec);
  int rc;
  if (rec.ubType == MNM_MIXMATCH) {
    rc = AdjustMNMCnt(ctx, table, counted, &amount, &sets, mode, kind);
  } else {
    itemz_rec copy = *line;
    rc = AdjustPromotion(ctx, &copy, table, counted, &amount, &sets, mode, kind, &link);
  }
  if (rc < 0) return rc;

  itemz_tbl* t = ctx->pxItemzTbl;
  if (in_pass && mode == 2 && index >= 0 && index < t->count) {
    // FindItemz4PromoPrint later reads this table number to pick its fallback line.
    ItemAux(t, index)->slMnmUnits = units;
    ItemAux(t, index)->uwMnmTable = uint16_t(table);
    if (sets != 0 && Opt(print::kPrintPromotionAfterTrigger)) {
      int at = index;
      // A line with quantity zero cannot carry the mark, so it goes to an earlier line with a
      // quantity; finding none ends the check with an error.
      if (line->slQty == 0) {
        at = FindItemz4PromoPrint(ctx, index, table);
        if (at < 0) return at;
      }
      ItemAux(t, at)->swPromoMark = int16_t(table);
      if (marks) ++*marks;
    }
  }
  // The sign is turned to find the line that the change cancels: an amount of 250 looks for a line
  // of -250.
  if (sets != 0 && kind != 0) *found = int16_t(FindSameMnm(ctx, table, -amount));

  if (mode == 1 && rc == kSetComplete) {
    itemz_rec m = *line;
    m.ubType = ITM_MNM;
    m.ubGroup = ctx->ubLastMainGroup;
    if (m.ubGroup == 0) m.ubGroup = uint8_t(AdjMnmLink(ctx, table));
    itm_mnm* o = reinterpret_cast<itm_mnm*>(&m);
    o->slAmount = 0;
    o->slUnits = units;
    o->uwTable = uint16_t(table);
    m.uwPluRec = uint16_t(link);
    if (ctx->ubVoidMode) m.ubFlag3 |= kItm3VoidMode;
    if (int r = Itemz2Buffer(ctx, &m, kInsAppend, nullptr); r < 0) return r;
    // Set only after the insertion succeeded, so a failed one leaves the table open.
    if (in_pass && done != nullptr) done[table - 1] = 1;
  }
  return *found >= 0 ? kSetsChanged : 0;
}

}  // namespace

int CheckMNM(remote_global* ctx, const itemz_rec* line, int mode, int kind, int16_t* found) {
  *found = -1;
  if (!ctx->ubPromoPass) return 0;
  return Check(ctx, false, -1, line, mode, kind, found, nullptr, nullptr);
}

int CheckMNMNew(remote_global* ctx, int index, const itemz_rec* line, int mode, int kind, int16_t* found,
                uint8_t* done, uint16_t* marks) {
  return Check(ctx, true, index, line, mode, kind, found, done, marks);
}

int CheckPromotion(int table) {
  mnm_table rec;
  if (int rc = ReadMnmTable(table, &rec); rc < 0) return rc;
  return rec.ubType == MNM_MIXMATCH && MnmSetQty(&rec) == 0 ? kErrMixAndMatch : 0;
}

int FindSameMnm(remote_global* ctx, int table, int32_t amount) {
  itemz_tbl* t = ctx->pxItemzTbl;
  // Runs from the end, so of several equal lines the latest is taken.
  for (int i = t->count - 1; i >= 0; --i) {
    const itemz_rec* r = ItemRec(t, i);
    const itm_mnm* m = reinterpret_cast<const itm_mnm*>(r);
    if (r->ubType == ITM_MNM && m->uwTable == table && m->slAmount == amount &&
        !(r->ubFlag2 & (kItm2Corrected | kItm2PvVoid)))
      return i;
  }
  return -1;
}

int FindItemz4PromoPrint(remote_global* ctx, int index, int table) {
  itemz_tbl* t = ctx->pxItemzTbl;
  if (index < 0 || index >= t->count) return kErrNoData;
  // The search runs over the main table even inside a promotion pass.
  const uint8_t promo = ctx->ubPromoPass, bogo = ctx->ubBogoPass;
  // Both flags must be put back before returning, so the loop below leaves by break and not by
  // return.
  ctx->ubPromoPass = ctx->ubBogoPass = 0;
  const itemz_rec* line = ItemRec(t, index);
  const auto equal_before = [&](int s) -> int {
    uint16_t j = 0;
    const same_search back{uint16_t(s), 0, int16_t(index), 1, 1};
    if (FindSameItemz(ctx, line, &j, &back) == 0) return j;
    // The backward search stops short of line 0.
    const same_search first{0, 1, int16_t(index), 0, 1};
    if (FindSameItemz(ctx, line, &j, &first) == 0) return j;
    return -1;
  };
  int candidate = -1, result = kErrNoData;
  for (int s = index - 1; s >= 0;) {
    // The nearest earlier line of this table with a quantity is kept as a fallback, used only if
    // no equal line with a quantity turns up.
    if (candidate < 0 && ItemAux(t, s)->uwMnmTable == table && ItemRec(t, s)->slQty != 0) candidate = s;
    const int j = equal_before(s);
    if (j < 0) {
      --s;
      continue;
    }
    if (ItemRec(t, j)->slQty != 0) {
      result = j;
      break;
    }
    // The equal line has no quantity, so the search resumes before it: with j at 3, s becomes 2.
    s = j - 1;
  }
  ctx->ubPromoPass = promo;
  ctx->ubBogoPass = bogo;
  if (result >= 0) return result;
  return candidate >= 0 ? candidate : kErrNoData;
}

// Table 0 relinks the promotion lines of all tables; another number limits the work to that table.
int AdjMnmLink(remote_global* ctx, int table) {
  itemz_tbl* t = ctx->pxItemzTbl;
  const bool after_trigger = Opt(print::kPrintPromotionAfterTrigger);
  for (int m = t->count - 1; m >= 0; --m) {
    itemz_rec* r = ItemRec(t, m);
    const int tb = reinterpret_cast<const itm_mnm*>(r)->uwTable;
    if (r->ubType != ITM_MNM || tb == 0 || (table != 0 && tb != table)) continue;
    if (table == 0 && !after_trigger) r->ubGroup = 0;
    bool first = true;
    for (int j = m - 1; j >= 0; --j) {
      itemz_rec* p = ItemRec(t, j);
      itemz_aux* a = ItemAux(t, j);
      if (p->ubType != ITM_PLU || a->swPromoMark != tb) continue;
      if (first && after_trigger) {
        a->swPromoMark = int16_t(m);
        r->ubGroup = p->ubGroup;
      } else {
        a->swPromoMark = 0;
      }
      first = false;
    }
  }
  return 0;
}

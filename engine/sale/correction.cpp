#include "engine/sale/correction.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/checkfile/check_store.h"
#include "engine/checkfile/open_check.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/cust_display.h"
#include "engine/sale/item_names.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/plu_codes.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_name.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/nlu.h"
#include "store/options.h"
#include "store/plu.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcPlu = 167, kFcTouchPlu = 1001, kFcKbdPlu = 1002;
// Authority permission byte 1 (authority record byte 13).
constexpr int kAuthCorr = kAuthPermBase + 1;
constexpr uint8_t kAuthVoidServiced = 0x08;  // "8.  VOIDING OF SERVICED ITEMS"
// Percent key options (second status byte): set means the first choice.
constexpr uint8_t kAuxNoSplit = kAux80Split;   // a voided line goes to no split check

bool IsPlu(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool Voided(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
bool IsPluKey(int code) { return code == kFcTouchPlu || code == kFcKbdPlu; }
itm_pcnt* Pcnt(itemz_rec* r) { return reinterpret_cast<itm_pcnt*>(r); }
const itm_pcnt* Pcnt(const itemz_rec* r) { return reinterpret_cast<const itm_pcnt*>(r); }

itemz_tbl* Table(remote_global* ctx) { return ctx->pxItemzTbl; }
itemz_rec* Rec(remote_global* ctx, int i) { return ItemRec(ctx->pxItemzTbl, i); }

bool IsCondiment(const itemz_rec* r) {
  uint8_t group[stgrp::kSize];
  return IsPlu(r) && LineStatusGroup(r, group) && (group[13] & stgrp::kCondiment);
}

func_key PcntOptions(const itemz_rec* r) { return ReadFuncKey(Pcnt(r)->uwCode); }
bool ItemPcntKey(const itemz_rec* r) { return r->ubType == ITM_PCNT && !FkOn(PcntOptions(r), fk::pcnt::kSale); }

// The correction line every path starts from.
itemz_rec CorrLine(int code) {
  itemz_rec r{};
  r.ubType = ITM_CORR;
  r.ubFlag2 = kItm2NoDisp;
  r.ubFlag3 = kItm3NoJournal | kItm3NoReceipt;
  Pcnt(&r)->uwCode = uint16_t(code);
  return r;
}

// The clear-key mark: CLEAR was pressed; a replayed handheld order always
// voids by re-entry (it has no focused line).
bool ClearKeyMark(const remote_global* ctx) {
  return ctx->ubClearPressed || ctx->xPendReg.ubClearKey || IsOrdContext(ctx);
}

// The last main line of the table: the one a compulsory condiment belongs to.
bool IsLastMain(remote_global* ctx, int line) {
  const itemz_tbl* t = Table(ctx);
  return GetNextMainItem(ctx, t->count - 1, ctx->uwFirstOpen, 1, 0, 0, 0) == line;
}

// A serviced line (sent to the kitchen or served) in [start, end) needs the
// employee's authority to void it.
int ServicedAllowed(remote_global* ctx, int start, int end) {
  if (ctx->aubAuth[kAuthCorr] & kAuthVoidServiced) return 0;
  for (int i = start; i < end; ++i)
    if (Rec(ctx, i)->ubFlag3 & kItm3InCheck) return kErrInvalidAuthority;
  return 0;
}

int32_t UnitPrice(const itemz_rec* r) { return std::abs(r->slPrice); }

// The common end of every path that inserts a correction line.
int InsertCorr(remote_global* ctx, itemz_rec* corr, int mode) {
  if (ctx->ubVoidMode) corr->ubFlag3 |= kItm3VoidMode;
  Pcnt(corr)->ubGroup = ctx->ubLastMainGroup;
  return Itemz2Buffer(ctx, corr, mode, nullptr);
}

// With like items consolidated, the line whose row the list focuses after
// lines [start, end) are taken back: the row it would end on with every
// registration on a line of its own, the row of the line rung last (a
// condiment keyed next goes with it). That holds when a registration merged
// into a line above is taken back (the line redrawn would take the focus) or
// is the last one rung (it would have had the last row); -1 otherwise.
int FocusAfterCorrection(remote_global* ctx, int start, int end) {
  if (!Opt(gen::kConsolidateLikeItems)) return -1;
  itemz_tbl* t = Table(ctx);
  const int first = ctx->uwFirstOpen;
  bool concerned = false;
  for (int i = std::max(start, first); i < end && i < t->count && !concerned; ++i) {
    const itemz_rec* r = Rec(ctx, i);
    concerned = IsPlu(r) && r->slQty == 0 && !Voided(r) && FindHolderItemz(ctx, r, i, first) >= 0;
  }
  bool merged = false;
  const int line = LastRegisteredLine(ctx, start, end, &merged);
  return concerned || merged ? line : -1;
}

// After the insertion: the list shows its last line (or the line that holds
// the last registration still standing) and the customer display's bottom
// line is blank.
int Finish(remote_global* ctx, int32_t amount, int start, int end) {
  MngDisplayRegString(ctx, int16_t(GetItemCount(ctx) - 1), nullptr, 0);
  if (const int focus = FocusAfterCorrection(ctx, start, end); focus >= 0) ctx->uwFocusLine = uint16_t(focus + 1);
  char blank[41];
  std::memset(blank, ' ', 40);
  blank[40] = '\0';
  DspQpdBottom(ctx, blank);
  return CheckPxgpMatch(ctx, 1) ? amount : 0;
}

// ---- ERR.CORR. ----

int ErrorCorrect(remote_global* ctx, itemz_rec* corr, int32_t halo) {
  reg_pend& pend = ctx->xPendReg;
  if (pend.ubFlags & kPendReentry) return kErrWrongSequence;
  itemz_tbl* t = Table(ctx);
  int start, end;
  const int latest = FindLatestItem(ctx);
  if (latest >= 0) {
    if (Voided(Rec(ctx, latest))) return kErrWrongSequence;
    start = latest;
    end = latest + 1;
  } else {
    start = GetNextMainItem(ctx, t->count - 1, ctx->uwFirstOpen, 1, 1, 0, 1);
    if (start < 0) return kErrNoData;
    const itemz_rec* r = Rec(ctx, start);
    switch (r->ubType) {
      case ITM_PLU: case ITM_PCNT: case ITM_PROMO: case ITM_MNM: case ITM_TEXT:
        break;
      default:
        return kErrWrongSequence;
    }
    if (Voided(r)) return kErrWrongSequence;
    end = t->count;
  }
  // The key's HALO limits every line it takes back, the latest one too.
  const itemz_rec* r = Rec(ctx, start);
  // A registration merged into a like line left its amount there; its own
  // amount stays in its backup amount.
  const itemz_aux* ra = ItemAux(t, start);
  const int32_t taken = r->slQty == 0 && ra->slAmount == 0 ? ra->slBackupAmt : ra->slAmount;
  if (IsPlu(r) && FuncKeyHaloChk(halo, taken) < 0) return kErrHaloOver;

  Pcnt(corr)->uwStart = uint16_t(start);
  Pcnt(corr)->uwEnd = uint16_t(end);
  if (int rc = InsertCorr(ctx, corr, kInsAppend); rc < 0) return rc;
  // The requests the itemizer's correction pass reads.
  ctx->ubClearPressed = 0;
  pend.ubClearKey = 0;
  if (ChkValidStatus(kFcErrCorr, 0, 0)) pend.ubFlags2 |= kPend2Valid;
  ctx->ubCondState &= uint8_t(~kCondRequired);
  pend.ubFlags |= kPendErrCorr;
  pend.ubDispMarks |= kPendErrCorr;
  // A percent line is taken back as its void takes it back: its discount
  // leaves the covered lines and the totals once.
  if (r->ubType == ITM_PCNT && end == start + 1) pend.ubFlags |= kPendReentry;
  return Finish(ctx, 0, start, end);
}

// ---- VOID ITEM of the focused line ----

// Changes the void makes besides the correction line; made only once no
// check can refuse it any more.
struct void_marks {
  bool reentry = false;        // the itemizer recomputes the discounts
  int pcnt_start = -1;         // percent line voided: its PLU lines lose their netting marks
  int item_pcnt = -1;          // item percent line taken in: its discount is cleared
  bool clear_split_mark = false;
};

// The line to void for the focused main line: the last registration merged
// into it, or the line itself.
int MergedRegistration(remote_global* ctx, int line) {
  itemz_tbl* t = Table(ctx);
  const itemz_rec* r = Rec(ctx, line);
  if (!IsPlu(r) || !(r->ubFlag4 & kItm4Master) || CheckSubPcnt(ctx, line)) return line;
  if (!Opt(gen::kConsolidateLikeItems) || IsCondiment(r)) {
    for (int j = line + 1; j < t->count; ++j)
      if (IsSameItemz(Rec(ctx, j), r) && Rec(ctx, j)->slQty == 0) return j;
    return line;
  }
  // The last registration merged into it: one that stands behind it, not
  // behind a like line after it that holds its own quantity, whatever was
  // marked on the line since (a discount, a return against it).
  for (int j = t->count - 1; j > line; --j) {
    const itemz_rec* c = Rec(ctx, j);
    if (c->slQty == 0 && IsPlu(c) && !Voided(c) && FindHolderItemz(ctx, c, j, ctx->uwFirstOpen) == line) return j;
  }
  return line;
}

// An item rate discount that covers items before `start` that stay (like
// items a recalled check brought back one line each) stays with them: the
// itemizer takes it as the rate of what stays once this item is gone.
bool StaysWithOthers(remote_global* ctx, int line, int start) {
  const itemz_rec* r = Rec(ctx, line);
  if (!ItemPcntKey(r) || Voided(r) || FkOn(PcntOptions(r), fk::pcnt::kAmount)) return false;
  const itm_pcnt* p = Pcnt(r);
  for (int i = p->uwStart; i < start && i < Table(ctx)->count; ++i) {
    const itemz_rec* c = Rec(ctx, i);
    if (IsPlu(c) && (c->ubFlag4 & kItm4Master) && !Voided(c) && !IsCondiment(c)) return true;
  }
  return false;
}

// V5-V9: the range [start, end) of the void that starts at `start`.
int VoidRange(remote_global* ctx, int target, int* start_io, int* end_out, void_marks* marks) {
  itemz_tbl* t = Table(ctx);
  const int count = t->count;
  int start = *start_io;
  const itemz_rec* s = Rec(ctx, start);
  const bool plu = IsPlu(s);
  const bool condiment = IsCondiment(s);

  // V5. Up to the next main line after the voided line.
  int end = GetNextMainItem(ctx, target + 1, count - 1, 0, 0, 0, 8);
  if (end >= 0) {
    if (int rc = GetEtcIndex(ctx, &end, t); rc < 0) return rc;
    if (end <= target) end = target + 1;
  } else {
    end = GetNextMainItem(ctx, target + 1, count - 1, 0, 0, 0, 5);
    if (end < 0) end = count;
  }
  // Lines already taken back are passed over, a voided item as well as an
  // error-corrected one: a percent key used on this item after such a line
  // stands behind it, and so do the registrations merged into the voided
  // line after it (the line's quantity holds them). The percent lines after
  // a condiment are its main item's, and stay with it. A condiment keyed
  // after a line taken back stands behind that line and its correction, yet
  // it belongs to this item (the list shows it there): it goes with it.
  if (plu && end < count) {
    while (end < count) {
      const itemz_rec* e = Rec(ctx, end);
      const bool merged = IsPlu(e) && e->slQty == 0 && !Voided(e) && target == start &&
                          FindHolderItemz(ctx, e, end, ctx->uwFirstOpen) == target;
      const bool own_condiment = !condiment && !Voided(e) && IsCondiment(e);
      const bool pcnt = e->ubType == ITM_PCNT && !condiment && !StaysWithOthers(ctx, end, start);
      if (Voided(e) || e->ubType == ITM_CORR || pcnt || merged || own_condiment)
        ++end;
      else
        break;
    }
  }
  auto has_pcnt = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      if (Rec(ctx, i)->ubType == ITM_PCNT) return true;
    return false;
  };

  // V6.
  if (plu && !has_pcnt(start, end)) {
    const itemz_rec* v = Rec(ctx, target);
    if (v->slQty == 0 || condiment) {
      start = target;
      end = target + 1;
    } else if (!(v->ubFlag30 & kItm30SubCon)) {
      for (int i = target + 1; i < end; ++i) {
        const itemz_rec* r = Rec(ctx, i);
        if (IsPlu(r) && std::memcmp(r->aubCode, v->aubCode, sizeof r->aubCode) != 0) {
          end = i;
          break;
        }
      }
    }
    if (ItemAux(t, target)->ubMarks & kAuxNoSplit) marks->clear_split_mark = true;
  }
  // V7. A percent line is voided alone.
  if (s->ubType == ITM_PCNT) {
    marks->reentry = true;
    marks->pcnt_start = start;
    end = start + 1;
  }
  // V8. What stands at the end of the range and belongs to the item.
  if (end < count) {
    const itemz_rec* e = Rec(ctx, end);
    if (IsPlu(e) && (e->ubTax & kItm28Netted)) {
      ++end;
    } else if (ItemPcntKey(e) && !Voided(e) && !condiment && s->ubType != ITM_PCNT &&
               !StaysWithOthers(ctx, end, start)) {
      marks->item_pcnt = end;
      marks->reentry = true;
      const int next = GetNextMainItem(ctx, end + 1, count - 1, 0, 0, 0, 6);
      end = next < 0 ? count : next;
    }
  }
  // V9. An item amount key after the PLU keeps its own line.
  if (has_pcnt(start, end)) {
    if (plu && !(s->ubTax & kItm28Netted)) {
      for (int i = start + 1; i < end; ++i) {
        const itemz_rec* r = Rec(ctx, i);
        const func_key opt = r->ubType == ITM_PCNT ? PcntOptions(r) : func_key{};
        if (r->ubType == ITM_PCNT && !FkOn(opt, fk::pcnt::kSale) && FkOn(opt, fk::pcnt::kAmount) &&
            i != marks->item_pcnt) {
          end = i;
          break;
        }
      }
    }
    if (has_pcnt(start, end)) marks->reentry = true;
  }
  *start_io = start;
  *end_out = std::max(end, start + 1);
  return 0;
}

// V14: condiment marks once a condiment line is voided.
void SettleCondiments(remote_global* ctx, int line) {
  itemz_tbl* t = Table(ctx);
  if (line < 0 || line >= t->count) return;
  itemz_rec* v = Rec(ctx, line);
  if (!IsCondiment(v)) return;
  if (v->ubFlag30 & kItm30SubCon) {
    v->ubFlag30 &= uint8_t(~kItm30SubCon);
    return;
  }
  const int main = GetNextMainItem(ctx, line, ctx->uwFirstOpen, 1, 0, 0, 0);
  if (main < 0 || main == line) return;
  itemz_rec* m = Rec(ctx, main);
  if (!(m->ubFlag30 & kItm30SubCon)) return;
  int left = 0;
  for (int i = main + 1; i < t->count; ++i) {
    const itemz_rec* r = Rec(ctx, i);
    if (r->ubType == ITM_CORR) continue;
    if (!IsPlu(r) || (!IsCondiment(r) && (r->ubFlag4 & kItm4Master))) break;
    if (IsCondiment(r) && !(r->ubFlag2 & kItm2PvVoid)) ++left;
  }
  // The condiment being voided is the only one the main line still has.
  if (left == 1) m->ubFlag30 &= uint8_t(~kItm30SubCon);
}

// An item rate discount keyed on the item after this one (it stands between
// the item and this line) was taken of the item less this discount: voiding
// this one first would leave it at the wrong rate of the item.
bool RateOnTop(remote_global* ctx, int line) {
  const itemz_rec* r = Rec(ctx, line);
  const auto rate = [](const itemz_rec* p) { return ItemPcntKey(p) && !FkOn(PcntOptions(p), fk::pcnt::kAmount); };
  if (r->ubType != ITM_PCNT || !rate(r)) return false;
  const int item = Pcnt(r)->uwStart;
  for (int i = item + 1; i < line; ++i) {
    const itemz_rec* p = Rec(ctx, i);
    if (p->ubType == ITM_PCNT && !Voided(p) && rate(p) && Pcnt(p)->uwStart == item) return true;
  }
  return false;
}

int VoidFocused(remote_global* ctx, itemz_rec* corr, int32_t halo) {
  reg_pend& pend = ctx->xPendReg;
  itemz_tbl* t = Table(ctx);
  const int focus = GetItemzFromFocus(ctx);
  if (focus < 0) return focus;
  if (focus >= t->count) return kErrWrongSequence;
  void_marks marks;
  int start = focus, end = focus + 1, target = focus;
  if (Rec(ctx, focus)->ubType == ITM_TEXT && focus + 1 < t->count) {
    // V1. A text line goes alone.
  } else {
    // V2-V3.
    target = MergedRegistration(ctx, focus);
    const itemz_rec* r = Rec(ctx, target);
    // V4.
    if (IsVoidAble(ctx, r) != 0) return kErrWrongSequence;
    if (RateOnTop(ctx, target)) return kErrWrongSequence;
    if (halo != 0 && halo < UnitPrice(r)) return kErrHaloOver;
    if (int rc = CheckUnvoidedPromo(ctx, target); rc < 0) return rc;
    start = target;
    if (int rc = GetEtcIndex(ctx, &start, t); rc < 0) return rc;
    if (int rc = VoidRange(ctx, target, &start, &end, &marks); rc < 0) return rc;
  }
  // V10.
  if (int rc = ServicedAllowed(ctx, start, end); rc < 0) return rc;

  // V13 first: a full table is the last refusal; nothing is marked before it.
  const bool last_main = IsLastMain(ctx, start);
  Pcnt(corr)->uwStart = uint16_t(start);
  Pcnt(corr)->uwEnd = uint16_t(end);
  if (int rc = InsertCorr(ctx, corr, kInsNoRefresh); rc < 0) return rc;
  ctx->swVoidLine = int16_t(focus);
  if (marks.reentry) pend.ubFlags |= kPendReentry;
  if (marks.pcnt_start >= 0) {
    pend.ubSubtotal = 0;
    ctx->xTransOpt.ubFlags &= uint8_t(~kTransOptNoVoid);
    const itm_pcnt* p = Pcnt(Rec(ctx, marks.pcnt_start));
    for (int i = p->uwStart; i < p->uwEnd && i < t->count; ++i) {
      itemz_rec* r = Rec(ctx, i);
      if (!IsPlu(r)) continue;
      r->ubFlag29 &= uint8_t(~kItm29Netted);
      r->ubFlag30 &= uint8_t(~kItm30Discounted);
    }
  }
  if (marks.item_pcnt >= 0) {
    ItemAux(t, marks.item_pcnt)->slAmount = 0;
    if (IsPlu(Rec(ctx, start))) Rec(ctx, start)->ubFlag30 &= uint8_t(~kItm30Discounted);
  }
  if (marks.clear_split_mark) ItemAux(t, target)->ubMarks &= uint8_t(~kAuxNoSplit);
  // V11-V12.
  pend.ubFlags |= kPendVoid;
  pend.ubDispMarks |= kPendVoid;
  if (ChkValidStatus(kFcVoidItem, 0, 0)) pend.ubFlags2 |= kPend2Valid;
  if (last_main) ctx->ubCondState &= uint8_t(~kCondRequired);
  SettleCondiments(ctx, ctx->swVoidLine);
  return Finish(ctx, 0, start, end);
}

// VOID ITEM after CLEAR or with a multiplication pending: a placeholder
// waits for the PLU key that names the line.
int StartReentry(remote_global* ctx, itemz_rec* corr, int32_t halo) {
  reg_pend& pend = ctx->xPendReg;
  if (!IsOrdContext(ctx) && GetItemCount(ctx) == 0) return kErrNoData;
  if (int rc = InsertCorr(ctx, corr, kInsAppend); rc < 0) return rc;
  pend.ubFlags |= kPendReentry;
  pend.ubDispMarks |= kPendReentry;
  pend.slHalo = halo;
  ctx->ubState = ST_VOID;
  return 0;
}

int VoidItem(remote_global* ctx, itemz_rec* corr, int32_t halo) {
  if (ctx->xTransOpt.ubFlags & kTransOptNoVoid) return kErrWrongSequence;
  const bool table_check = ctx->ubChkOpen1 && ctx->ubChkOpen2 && ctx->pubPbal;
  if (table_check && (reinterpret_cast<const check_head*>(ctx->pubPbal)->ubFlags & kChkFlagNoVoid)) return kErrWrongSequence;
  if (ctx->ubClkChkOpen && ctx->pubClk &&
      (reinterpret_cast<const check_head*>(ctx->pubClk)->ubFlags & kChkFlagNoVoid))
    return kErrWrongSequence;
  if (ClearKeyMark(ctx) || (ctx->xPendReg.ubFlags & kPendMult)) return StartReentry(ctx, corr, halo);
  return VoidFocused(ctx, corr, halo);
}

// ---- Void by re-entry: the PLU key after VOID ITEM ----

// The end of a void of item `line` that ends at `end`, taking in the
// percent lines of item keys used on it and the condiments keyed for it:
// they stand after it, behind lines already taken back, and go with it.
int WithItemPercents(remote_global* ctx, int line, int end) {
  const int count = Table(ctx)->count;
  const bool main = !IsCondiment(Rec(ctx, line));
  int taken = end;
  for (int i = end; i < count; ++i) {
    const itemz_rec* r = Rec(ctx, i);
    if (Voided(r) || r->ubType == ITM_CORR) continue;
    if (main && IsCondiment(r)) {
      taken = i + 1;
      continue;
    }
    if (!ItemPcntKey(r) || line < Pcnt(r)->uwStart || line >= Pcnt(r)->uwEnd) break;
    taken = i + 1;
  }
  return taken;
}

int Reentry(remote_global* ctx, key_event* key) {
  reg_pend& pend = ctx->xPendReg;
  itemz_tbl* t = Table(ctx);
  ctx->ubState = ctx->ubPreState = ST_START;
  if (!(pend.ubFlags & kPendReentry) || t->count == 0) return kErrWrongSequence;
  const itemz_rec* last = Rec(ctx, t->count - 1);
  if (last->ubType != ITM_CORR || Pcnt(last)->uwCode != kFcVoidItem) return kErrWrongSequence;
  if (t->count - 1 <= ctx->uwFirstOpen || t->computed - 1 <= ctx->uwFirstOpen) return kErrWrongSequence;
  itemz_rec corr = *last;
  --t->count;
  t->computed = std::min(t->computed, t->count);
  if (t->resume > t->count) t->resume = 0;
  t->insert = kInsertAppended;
  // From here a refusal leaves the sale without the placeholder: the void
  // is started again.
  auto refuse = [&](int rc) {
    pend.ubFlags &= uint8_t(~kPendReentry);
    pend.ubDispMarks &= uint8_t(~kPendReentry);
    pend.slHalo = 0;
    return rc;
  };

  // R1-R3.
  uint8_t sizes[2];
  int32_t keyed = 0;
  if (key->swCode != kFcPlu) ChkInput(key, sizes, &keyed, 0);
  int line = GetPrevItem(ctx, key, t->count - 1);
  if (line < 0) return refuse(kErrNoData);
  for (;;) {
    const itemz_rec* r = Rec(ctx, line);
    if (r->uwPluRec > kNotFoundPluRec) return refuse(kErrWrongSequence);
    price_plu_main plu{};
    if (int rc = GetFileRec(F_PLU, r->uwPluRec, 1, &plu); rc < 0) return refuse(rc);
    if (plu.ubFlags & kPluPreset) break;
    if (key->swCode == kFcPlu) return refuse(kErrWrongSequence);
    if (r->slPrice == keyed) break;
    line = line > ctx->uwFirstOpen ? GetPrevItem(ctx, key, line - 1) : -1;
    if (line < 0) return refuse(kErrNoData);
  }
  const itemz_rec* r = Rec(ctx, line);
  // R4-R5.
  if (pend.slHalo != 0 && pend.slHalo < UnitPrice(r)) return refuse(kErrHaloOver);
  const int32_t amount = CheckPxgpMatch(ctx, 1) ? GetPluAmount(ctx, line, 0) : 0;
  // R6.
  int start = line;
  if (int rc = GetEtcIndex(ctx, &start, t); rc < 0) return refuse(rc);
  int end = GetNextMainItem(ctx, line + 1, t->count - 1, 0, 0, 0, 4);
  if (end >= 0) {
    if (int rc = GetEtcIndex(ctx, &end, t); rc < 0) return refuse(rc);
    if (end <= line) end = line + 1;
  } else {
    end = t->count;
  }
  end = WithItemPercents(ctx, line, end);
  // R7.
  if (int rc = ServicedAllowed(ctx, start, end); rc < 0) return refuse(rc);
  const bool last_main = IsLastMain(ctx, start);
  Pcnt(&corr)->uwStart = uint16_t(start);
  Pcnt(&corr)->uwEnd = uint16_t(end);
  if (int rc = InsertCorr(ctx, &corr, kInsAppend); rc < 0) return refuse(rc);
  if (last_main) ctx->ubCondState &= uint8_t(~kCondRequired);
  pend.ubFlags |= kPendVoid;
  pend.ubDispMarks |= kPendVoid;
  if (ChkValidStatus(kFcVoidItem, 0, 0)) pend.ubFlags2 |= kPend2Valid;
  ctx->swVoidLine = int16_t(line);
  return Finish(ctx, amount, start, end);
}

}  // namespace

int FindLatestItem(remote_global* ctx) {
  itemz_tbl* t = Table(ctx);
  int best = -1;
  uint16_t best_count = 0;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = Rec(ctx, i);
    if (IsVoidAble(ctx, r) != 0 && !Voided(r)) continue;
    const uint16_t n = ItemAux(t, i)->uwInsCount;
    if (best < 0 || n > best_count) {
      best = i;
      best_count = n;
    }
  }
  return best >= 0 && best_count != 0 ? best : -1;
}

int GetPrevItem(remote_global* ctx, key_event* key, int from) {
  uint8_t code[kPluCodeLen] = {};
  bool priced = false;
  int32_t price = 0;
  if (key->swCode == kFcPlu) {
    if (BcdChg(AU, key->acDigits, 0, code, kPluCodeLen) != 0) return -1;
  } else if (IsPluKey(key->swCode)) {
    Nlu2Plu(ctx, code, key->swSubCode, key->swCode, ctx->ubKbdLevel - 1);
    uint8_t sizes[2];
    if (ChkInput(key, sizes, &price, 0) == 0 && key->acDigits[0] != '\0') priced = true;
  } else {
    return -1;
  }
  MkSizeModi(ctx, code);
  itemz_tbl* t = Table(ctx);
  for (int i = std::min<int>(from, t->count - 1); i >= int(ctx->uwFirstOpen) && i >= 0; --i) {
    const itemz_rec* r = Rec(ctx, i);
    if (r->ubType != ITM_PLU || IsVoidAble(ctx, r) != 0) continue;
    if (std::memcmp(r->aubCode, code, kPluCodeLen) != 0) continue;
    if (priced && r->slPrice != price) continue;
    return i;
  }
  return -1;
}

int CheckUnvoidedPromo(remote_global* ctx, int line) {
  itemz_tbl* t = Table(ctx);
  if (line < 0 || line >= t->count) return 0;
  const itemz_rec* v = Rec(ctx, line);
  if (!IsPlu(v) || (v->ubFlag30 & kItm30Promo)) return 0;
  int64_t paid = 0, free_units = 0;
  for (int i = 0; i < t->count; ++i) {
    const itemz_rec* r = Rec(ctx, i);
    if (r->ubType != ITM_PLU || IsVoidAble(ctx, r) != 0) continue;
    if (std::memcmp(r->aubCode, v->aubCode, kPluCodeLen) != 0 || r->slPrice != v->slPrice) continue;
    if (r->ubFlag30 & kItm30Promo)
      free_units += r->slQty;
    else
      paid += r->slQty;
  }
  return free_units > 0 && paid - 100 < free_units ? kErrVoidPromoFirst : 0;
}

int RegFuncCorr(remote_global* ctx, key_event* key) {
  if (ctx->ubSplitCnt != 0) return kErrWrongSequence;
  const int code = key->swCode;
  if (code == kFcPlu || IsPluKey(code)) {
    if (code != kFcPlu) {
      uint8_t sizes[2];
      int32_t value = 0;
      if (int rc = ChkInput(key, sizes, &value, 0); rc < 0) return rc;
      if (sizes[1] != 0 || std::strchr(key->acDigits, '.')) return kErrDecimalNotAllowed;
    }
    ClrMnmTempDsp(ctx);
    return Reentry(ctx, key);
  }
  if (code != kFcErrCorr && code != kFcMdseReturn && code != kFcVoidItem) return kErrWrongSequence;
  uint8_t sizes[2];
  int32_t value = 0;
  if (int rc = ChkInput(key, sizes, &value, 0); rc < 0) return rc;
  if ((key->ubFlags & kKeyEvDecimalPoint) || std::strchr(key->acDigits, '.')) return kErrDecimalNotAllowed;
  itemz_rec corr = CorrLine(code);
  if (code != kFcMdseReturn && Table(ctx)->count == 0) return kErrWrongSequence;
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, code, &halo, code == kFcMdseReturn ? 2 : 0); rc < 0) return rc;
  ClrMnmTempDsp(ctx);
  const int32_t limit = int32_t(std::min<uint32_t>(halo, INT32_MAX));
  switch (code) {
    case kFcErrCorr:
      return ErrorCorrect(ctx, &corr, limit);
    case kFcMdseReturn: {
      reg_pend& pend = ctx->xPendReg;
      pend.ubFlags |= kPendReturn;
      pend.ubDispMarks |= kPendReturn;
      pend.slHalo = limit;
      DspNotification(ctx, ReadFuncKeyName(kFcMdseReturn).c_str());
      return 0;
    }
    default:
      return VoidItem(ctx, &corr, limit);
  }
}

#include "engine/checks/check_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "devices/clock_date.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_details.h"
#include "engine/checks/check_lines.h"
#include "engine/core/authority.h"
#include "engine/core/setup_hint.h"
#include "engine/checks/check_open.h"
#include "engine/checks/check_print.h"
#include "engine/checks/check_split.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/totals/report_post.h"
#include "engine/tender/tend_amount.h"
#include "engine/tender/tender.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/shell_state.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kFcHold = 57, kFcPrint = 190, kFcPrintHold = 192, kFcRecallChk1 = 197, kFcNewChk1 = 251;
constexpr int kGroupRecSize = 16;
constexpr int kSplitItemzCode = 99;  // key code the split's lines are itemized under
// Sub-codes of the split-check screen's store and close.
constexpr int16_t kSubCodeSplitStore = -777, kSubCodeSplitClose = -788;
constexpr int kTxtCheckNo = 181, kTxtServed = 201, kTxtNotification = 208;
constexpr int kCntlPrevBalFin = 144, kCntlPrevBalEmp = 103;

// The date line of a service: a text line that is not displayed.
constexpr uint8_t kDateLineMark = 0xFF;  // byte 45
constexpr int kDateLineMarkByte = 45;

bool IsStoreKey(int code) { return code >= kFcStoreChk1 && code <= kFcStoreChk4; }
bool CheckByKey(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

int LineCount(const remote_global* ctx) { return ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0; }
itemz_rec* Line(remote_global* ctx, int i) { return ItemRec(ctx->pxItemzTbl, i); }
itemz_aux* Aux(remote_global* ctx, int i) { return ItemAux(ctx->pxItemzTbl, i); }

bool IsPluLine(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
bool CorrOrVoid(const itemz_rec* r) { return r->ubFlag2 & (kItm2Corrected | kItm2PvVoid); }
bool Held(const itemz_rec* r) { return r->ubFlag30 & kItm30Held; }

// Lines a store writes into the check: the sale's lines less the separator
// in front of the lines registered after a recall.
int LinesToStore(remote_global* ctx) {
  const int n = LineCount(ctx);
  for (int i = n - 1; i >= 0; --i)
    if (Line(ctx, i)->ubType == ITM_LINE) return n - 1;
  return n;
}

bool IsDateLine(const itemz_rec* r) {
  const auto* b = reinterpret_cast<const uint8_t*>(r);
  return r->ubType == ITM_TEXT && (r->ubFlag2 & kItm2NoDisp) && b[kDateLineMarkByte] == kDateLineMark;
}

itemz_rec MakeDateLine() {
  itemz_rec r{};
  r.ubType = ITM_TEXT;
  r.ubFlag2 = kItm2NoDisp;
  date_time now{};
  RTCRead(&now);
  auto* b = reinterpret_cast<uint8_t*>(&r);
  std::memcpy(b + 28, &now.year, 2);
  b[30] = now.day;
  b[31] = now.hour;
  b[32] = now.minute;
  b[33] = now.month;
  b[34] = now.second;
  b[35] = now.weekday;
  b[kDateLineMarkByte] = kDateLineMark;
  return r;
}

// Appends the date line unless the sale's last line (before a final
// separator) already is one. 1 appended, 0 not needed, or the insert's error.
int AppendDateLine(remote_global* ctx, key_event* ev) {
  int last = LineCount(ctx) - 1;
  if (last >= 0 && Line(ctx, last)->ubType == ITM_LINE) --last;
  if (last >= 0 && IsDateLine(Line(ctx, last))) return 0;
  const itemz_rec date = MakeDateLine();
  if (int rc = Itemz2Buffer(ctx, &date, kInsAppend, nullptr); rc < 0) return rc;
  uint16_t failed = 0;
  MngItemz(ctx, ev, &failed, kItemzKey);
  return 1;
}

void ShowServed(remote_global* ctx) {
  char title[kDescriptorSize] = {}, text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtNotification, title);
  GetDescriptors(kTblDispMsg, kTxtServed, text);
  DspMessageBox(ctx, title, text, 1);
}

// Runs a tender-engine service of the sale with the display flag set. The
// digits of a store event name a check (split screen, handheld order), never
// an amount tendered: the tender engine does not see them.
int ServeThroughTender(remote_global* ctx, key_event* ev) {
  char digits[sizeof ev->acDigits];
  std::memcpy(digits, ev->acDigits, sizeof digits);
  std::memset(ev->acDigits, 0, sizeof ev->acDigits);
  Shell().SetDisplayBusy(2);
  const int rc = TendCom(ctx, TransTaxBlk(ctx), ev, 0, LineCount(ctx));
  Shell().SetDisplayBusy(0);
  std::memcpy(ev->acDigits, digits, sizeof digits);
  return rc;
}

// The PREVIOUS BALANCE counters, put back when the service is refused.
struct PrevBalCounters {
  explicit PrevBalCounters(remote_global* c)
      : ctx(c), fin(c->axFinCntl[kCntlPrevBalFin]), emp(c->axEmpCntl[kCntlPrevBalEmp]) {}
  void Restore() {
    ctx->axFinCntl[kCntlPrevBalFin] = fin;
    ctx->axEmpCntl[kCntlPrevBalEmp] = emp;
  }
  remote_global* ctx;
  cntl_pair fin, emp;
};

// The lines of a split: each keeps its auxiliary record; percent and
// correction ranges are counted among the lines of the same side.
struct split_lines {
  std::vector<itemz_rec> lines;
  std::vector<itemz_aux> aux;
};

void Renumber(remote_global* ctx, itemz_rec* r, int marked) {
  if (r->ubType != ITM_PCNT && r->ubType != ITM_CORR) return;
  auto* p = reinterpret_cast<itm_pcnt*>(r);
  p->uwStart = uint16_t(p->uwStart - GetSkipCount(ctx, p->uwStart, marked));
  p->uwEnd = uint16_t(p->uwEnd - GetSkipCount(ctx, p->uwEnd, marked));
}

// Parts the sale into the lines that stay and those marked for the new
// check; separators go.
void PartSale(remote_global* ctx, split_lines& stay, split_lines& move) {
  for (int i = 0; i < LineCount(ctx); ++i) {
    itemz_rec r = *Line(ctx, i);
    itemz_aux a = *Aux(ctx, i);
    if (r.ubType == ITM_LINE) continue;
    const bool marked = a.ubMarks & kAux80Split;
    a.ubMarks &= uint8_t(~kAux80Split);
    Renumber(ctx, &r, marked ? 0 : 1);
    split_lines& side = marked ? move : stay;
    side.lines.push_back(r);
    side.aux.push_back(a);
  }
}

// A line made ready to be itemized again (as a recalled check's lines are).
void PrepareLine(remote_global* ctx, int i) {
  itemz_rec* r = Line(ctx, i);
  if (IsPluLine(r)) {
    uint8_t group[stgrp::kSize] = {};
    const bool scale = LineStatusGroup(r, group) && (group[14] & stgrp::kScaleable);
    if (!scale) r->slQty = 0;
    r->ubFlag30 &= uint8_t(~(kItm30SubCon | kItm30Discounted));
    r->aubReg[kItmRegByte52] &= uint8_t(~kItm52SaleDisc);
  } else {
    r->slQty = 0;
  }
  if (r->ubType == ITM_PCNT) reinterpret_cast<itm_pcnt*>(r)->slItemDisc = 0;
  itemz_aux* a = Aux(ctx, i);
  const uint8_t marks = a->ubMarks;
  *a = itemz_aux{};
  a->slNetAmt = -1;
  a->ubMarks = marks & kAux80Selected;
  *LineRegCopy(ctx, i) = reg_pend{};
}

// Empties the sale and its check variables after a split part is stored.
void ClearSale(remote_global* ctx, key_event* ev) {
  for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
    if (t == nullptr) continue;
    t->count = t->computed = t->printed = 0;
  }
  InitCheckVars(ctx);
  ClrRegVariables(ctx, 1, ev);
  ctx->slPrevBal = 0;
  ctx->uwFirstOpen = 0;
  ctx->uwRegStart = 0;
  ctx->ubState = ctx->ubPreState = ST_READY;
  ctx->ubSaleEnd = 0;
}

// Appends one side of a split behind the sale's lines and itemizes them.
int AppendSplitLines(remote_global* ctx, const split_lines& side) {
  itemz_tbl* t = ctx->pxItemzTbl;
  // A recalled check's lines end in a separator when nothing followed them.
  if (t->count > 0 && Line(ctx, t->count - 1)->ubType == ITM_LINE) --t->count;
  const int base = t->count;
  if (base + int(side.lines.size()) > std::min<int>(LinesPerCheck(), t->capacity)) return kErrBufferFull;
  if (base == 0) {
    std::memset(TransTaxBlk(ctx), 0, sizeof(tax_blk));
    std::memset(PendingTaxable(ctx), 0, sizeof(tax_able));
  }
  key_event recompute{};
  recompute.ulSource = 1;
  recompute.swCode = kSplitItemzCode;
  recompute.swSubCode = kSubCodeEngine;
  t->insert = kInsertAppended;
  for (size_t k = 0; k < side.lines.size(); ++k) {
    const int i = base + int(k);
    *Line(ctx, i) = side.lines[k];
    *Aux(ctx, i) = side.aux[k];
    if (base != 0 && (Line(ctx, i)->ubType == ITM_PCNT || Line(ctx, i)->ubType == ITM_CORR)) {
      auto* p = reinterpret_cast<itm_pcnt*>(Line(ctx, i));
      p->uwStart = uint16_t(p->uwStart + base);
      p->uwEnd = uint16_t(p->uwEnd + base);
    }
    PrepareLine(ctx, i);
    t->count = uint16_t(i + 1);
    t->computed = uint16_t(i);
    uint16_t failed = 0;
    MngItemz(ctx, &recompute, &failed, kItemzRecall);
  }
  t->computed = t->count;
  return 0;
}

// Appends one side of a split behind the open check's lines and stores the
// check; the sale is empty afterwards.
int StoreSplitPart(remote_global* ctx, const split_lines& side, int track, key_event* ev) {
  if (int rc = AppendSplitLines(ctx, side); rc < 0) return rc;
  key_event store{};
  store.ulSource = 1;
  store.swCode = int16_t(kFcStoreChk1 + track);
  store.swSubCode = kSubCodeEngine;
  if (int rc = CheckPrep(ctx, &store); rc < 0) return rc;
  auto* head = reinterpret_cast<check_head*>(ctx->pubPbal);
  if (int rc = UpdateCheck(ctx, head, 0, track, 0, 0, store.swCode, ev, 1, LinesPerCheck()); rc < 0) return rc;
  ClearSale(ctx, ev);
  return 0;
}

// Opens check `number` of the track as RECALL CHK does.
int OpenCheckByNumber(remote_global* ctx, int track, const char* number) {
  key_event open{};
  open.ulSource = 1;
  open.swCode = int16_t(kFcRecallChk1 + track);
  std::snprintf(open.acDigits, sizeof open.acDigits, "%s", number);
  return ChkFuncPbal(ctx, &open);
}

// The number of the new check of a split: 0, or -302 when the question was
// left. Numbers that cannot be a check are shown and asked again.
int AskSplitNumber(remote_global* ctx, char* number, size_t size) {
  char title[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, kTxtCheckNo, title);
  for (;;) {
    char text[2] = "0";
    char entry[kEntryLen + 1] = {};
    if (GetNumInput(title, entry, sizeof entry, text, 0, 0, kEntryLen, 0, 0, 0, 0) < 0) return kErrCancelled;
    uint8_t bcd[5] = {};
    const bool zero = std::all_of(entry, entry + std::strlen(entry), [](char c) { return c == '0'; });
    if (std::strlen(entry) == 0 || std::strlen(entry) > 10 || zero || MakeCheckAU(entry, bcd) < 0) {
      DispRegErr(ctx, kErrWrongValue);
      continue;
    }
    if (std::memcmp(bcd, ctx->aubCheckNo, 5) == 0) {
      DispRegErr(ctx, kErrDuplicate);
      continue;
    }
    std::snprintf(number, size, "%s", entry);
    return 0;
  }
}

// Sale state and registration variables after a service.
void EndService(remote_global* ctx, key_event* ev, int clerk_int) {
  if (ctx->ubClkChkOpen && !clerk_int) {
    InitCheckVars(ctx);
    ClrRegVariables(ctx, 1, ev);
  }
  ctx->ubState = ctx->ubTendStep != 0 ? ST_SPLTEND : ST_READY;
  ClrRegVariables(ctx, 0, ev);
}

}  // namespace

int GetSkipCount(remote_global* ctx, int count, int marked) {
  count = std::min(count, LineCount(ctx));
  int skipped = 0;
  for (int i = 0; i < count; ++i) {
    const bool split = Aux(ctx, i)->ubMarks & kAux80Split;
    if (Line(ctx, i)->ubType == ITM_LINE || split == (marked != 0)) ++skipped;
  }
  return skipped;
}

int IsHeldItem(remote_global* ctx) {
  for (int i = 0; i < LineCount(ctx); ++i) {
    const itemz_rec* r = Line(ctx, i);
    if (IsPluLine(r) && Held(r) && !CorrOrVoid(r)) return 1;
  }
  return 0;
}

int ListHeldItem(remote_global* ctx, int track) {
  if (!Opt(track::kWarnHeldItemsAtFinalize) || !SoftChecks()) return -1;
  return GetMCheck(ctx, 1, F_CHK_TBL1 + track, kFcStoreChk1 + track, 0);
}

int UpdateCheck(remote_global* ctx, check_head* head, int store_after_print, int track, int print_mark,
                int clerk_int, int code, key_event*, int split, int line_limit) {
  if (split) {
    tax_able taxable{};
    if (int rc = GetTendAmount(ctx, reinterpret_cast<tax_blk*>(head->aubTaxBlk), &taxable, code); rc < 0) return rc;
  }
  if (!clerk_int) head->ubMealOrder = ctx->ubMealOrder;
  const int file = clerk_int ? F_CLK_INT : F_CHK_TBL1 + track;
  const int file_code = clerk_int ? code : kFcRecallChk1 + track;
  auto* bytes = reinterpret_cast<uint8_t*>(head);
  const bool lines_kept = clerk_int || SoftChecks();

  // A check is stored only with all its lines: a cut check is never written.
  auto fill = [&]() {
    CheckHdUpdate(ctx, head, clerk_int);
    const int rc = CheckLineUpdate(ctx, head, line_limit);
    return rc == kErrBufferFull && lines_kept ? kErrBufferFull : 0;
  };
  if (!store_after_print) {
    if (int rc = fill(); rc < 0) return rc;
    if (!clerk_int) {
      ExemptItmezTax(ctx, head, code);
      if (print_mark) head->uwPrintedLines = head->uwLines;
    }
    if (int rc = MngCheck(ctx, file, file_code, kChkOpStore, bytes); rc < 0) return rc;
  }
  if (!split && (!IsStoreKey(code) || store_after_print || clerk_int)) MngSlip(ctx, 0, clerk_int, code);
  if (store_after_print) {
    if (int rc = fill(); rc < 0) return rc;
    if (int rc = MngCheck(ctx, file, file_code, kChkOpStore, bytes); rc < 0) return rc;
  }
  UpdateDelivery(ctx);
  if (!clerk_int) std::memset(bytes, 0, kCheckHeadSize + size_t(head->uwLines) * kItemRecSize);
  return 0;
}

namespace {

// Releases the check the sale holds open, as it was stored.
void ReleaseOpenCheck(remote_global* ctx, int track) {
  check_head req{};
  std::memcpy(req.aubNumber, ctx->aubCheckNo, sizeof req.aubNumber);
  req.aubTable[0] = kChkRelease;
  MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpStore, reinterpret_cast<uint8_t*>(&req));
}

// Split service: the unmarked lines stay in the open check, the marked ones
// go to check `number`, and the first check is opened again. When the new
// check cannot be opened and the number question is left, the marked lines
// go back to the first check: no line is ever lost.
int SplitService(remote_global* ctx, key_event* ev, int track, const char* number) {
  char first[kEntryLen + 1] = {};
  MakeCheckNo(ctx->aubCheckNo, first);
  split_lines all, stay, move;
  for (int i = 0; i < LineCount(ctx); ++i) {
    all.lines.push_back(*Line(ctx, i));
    all.aux.push_back(*Aux(ctx, i));
  }
  PartSale(ctx, stay, move);
  ctx->pxItemzTbl->count = 0;
  if (int rc = StoreSplitPart(ctx, stay, track, ev); rc < 0) {
    for (size_t i = 0; i < all.lines.size(); ++i) {
      *Line(ctx, int(i)) = all.lines[i];
      *Aux(ctx, int(i)) = all.aux[i];
    }
    ctx->pxItemzTbl->count = ctx->pxItemzTbl->computed = uint16_t(all.lines.size());
    return rc;
  }
  char target[kEntryLen + 1] = {};
  std::snprintf(target, sizeof target, "%s", number);
  bool back = false;
  for (;;) {
    int rc = OpenCheckByNumber(ctx, track, target);
    if (rc >= 0) {
      rc = StoreSplitPart(ctx, move, track, ev);
      if (rc >= 0) break;
      ReleaseOpenCheck(ctx, track);
      ClearSale(ctx, ev);
    }
    if (back) {
      // Not even the first check takes them: they stay on the screen as a sale.
      ClearSale(ctx, ev);
      AppendSplitLines(ctx, move);
      ctx->ubState = ctx->ubPreState = ST_START;
      return rc;
    }
    DispRegErr(ctx, rc);
    if (IsOrdContext(ctx) || AskSplitNumber(ctx, target, sizeof target) < 0) {
      std::snprintf(target, sizeof target, "%s", first);
      back = true;
    }
  }
  return OpenCheckByNumber(ctx, track, first);
}

}  // namespace

int FuncServ(remote_global* ctx, int hard, key_event* ev, int clerk_int) {
  if (ctx->ubCondState & kCondRequired) return kErrCondimentRequired;
  // A part payment is booked on the sale and in the drawer: the check
  // would be owed in full again when recalled, so the sale is paid first.
  if (!clerk_int && ctx->ubTendStep == 1 && !(ctx->ulTendFlags & kTfPaySeat)) return kErrThisKeyNotAllowed;
  const int code = ev->swCode;
  const bool store_key = IsStoreKey(code);
  uint8_t* buf = clerk_int ? ctx->pubClk : ctx->pubPbal;
  if (buf == nullptr) return kErrCheckTracking;
  auto* head = reinterpret_cast<check_head*>(buf);
  const int track = clerk_int ? 0 : store_key ? code - kFcStoreChk1 : ctx->ubCheckTrack;
  const func_key key = store_key ? ReadFuncKey(code) : func_key{};
  const bool auto_check = store_key && FkOn(key, fk::storechk::kAutoManagement);
  const bool soft = !hard;
  const bool lines_kept = clerk_int || soft;
  const int screen = ev->swSubCode == kSubCodeSplitStore ? 1 : ev->swSubCode == kSubCodeSplitClose ? 2 : 0;
  const bool split = soft && !clerk_int && IsSplChkItem(ctx, 0, LineCount(ctx));

  if (!clerk_int) {
    // The balance against the system's and the key's HALO.
    const int32_t balance = GetTotal(ctx, TransTaxBlk(ctx), 0);
    const long system_halo = OptBcdValue(gen::kGuestCheckBalanceHalo);
    uint32_t key_halo = 0;
    BcdChg(UL, key.aubAmount, sizeof key.aubAmount, &key_halo, sizeof key_halo);
    const bool over = (system_halo > 0 && balance > system_halo) || (key_halo != 0 && balance > int64_t(key_halo));
    if (over && !IsManager(ctx, 1)) return kErrManagerRequired;
  }
  // A check holds only whole sales: a sale larger than a check is refused
  // before anything is posted or stored.
  if (lines_kept && LinesToStore(ctx) > LinesPerCheck()) return kErrBufferFull;
  char split_no[kEntryLen + 1] = {};
  if (split) {
    const file_entry& f = paxFileTab[F_CHK_TBL1 + track];
    if (f.used >= f.max) return kErrBufferFull;
    if (screen != 0 || IsOrdContext(ctx))
      std::snprintf(split_no, sizeof split_no, "%.*s", kEntryLen, ev->acDigits);
    else if (int rc = AskSplitNumber(ctx, split_no, sizeof split_no); rc < 0)
      return rc;
  }

  // A check made here for a sale without one goes again when the service is refused.
  bool created = false;
  const uint8_t track_before = ctx->ubCheckTrack;
  auto drop_created = [&]() {
    if (!created) return;
    check_head req{};
    std::memcpy(req.aubNumber, ctx->aubCheckNo, sizeof req.aubNumber);
    MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpDelete, reinterpret_cast<uint8_t*>(&req));
    std::memset(ctx->aubCheckNo, 0, sizeof ctx->aubCheckNo);
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
    ctx->ubCheckTrack = track_before;
    std::memset(buf, 0, kCheckHeadSize);
  };
  if (!clerk_int) {
    const bool make = auto_check && !CheckByKey(ctx);
    if (!make && (track != ctx->ubCheckTrack || !ctx->ubChkOpen1)) {
      if (OptBcdValue(smode::kCheckRegister[track]) == 0) {
        HintNoCheckMaster(ctx, code, track);
      } else if (!ctx->ubChkOpen1) {
        const std::string open_keys =
            SetupKeyName(kFcNewChk1 + track) + " OR " + SetupKeyName(kFcRecallChk1 + track);
        const std::string note = "OPEN A CHECK FIRST:\n" + open_keys.substr(0, 26);
        SetupHint(code, IsOrdContext(ctx) ? nullptr : note.c_str(),
                  "no guest check is open: open one with %s or %s first", SetupKeyName(kFcNewChk1 + track).c_str(),
                  SetupKeyName(kFcRecallChk1 + track).c_str());
      }
      return kErrCheckTracking;
    }
    if (FkOn(key, fk::storechk::kManagerForNegative) && ctx->slPrevBal < 0 && !IsManager(ctx, 1)) return kErrManagerRequired;
    if (FkOn(key, fk::storechk::kNonAddCompulsory) && !(ctx->xTransOpt.ubFlags & kTransOptNonAdd)) return kErrNonAddNumberRequired;
    if (make) {
      std::memset(buf, 0, kCheckHeadSize);
      head->aubNumber[0] = kChkMarkNext;
      head->uwEmployee = uint16_t(ctx->swEmpNo);
      if (int rc = MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpCreate, buf); rc != 0)
        return rc < 0 ? rc : kErrCheckTracking;
      created = true;
      RTCRead(&head->xOpened);
      std::memcpy(ctx->aubCheckNo, head->aubNumber, sizeof ctx->aubCheckNo);
      head->uwEmployee = uint16_t(ctx->swEmpNo);
      ctx->ubCheckTrack = uint8_t(track);
      ctx->ubChkOpen1 = ctx->ubChkOpen2 = 1;
    }
  } else if (!ctx->ubClkChkOpen) {
    return kErrClerkInterrupt;
  }

  PrevBalCounters counters(ctx);
  if (!clerk_int && !ctx->ubChkOpen2 && !auto_check) {
    // A hard check carried as a previous balance: the sale is finished as a
    // service and nothing is stored.
    uint8_t sizes[2] = {};
    int32_t value = 0;
    if (int rc = ChkInput(ev, sizes, &value, 0); rc < 0) return rc;
    if (LineCount(ctx) > 0 && Line(ctx, 0)->ubType == ITM_PBAL)
      AdCntl2(ctx, 1, reinterpret_cast<const itm_func*>(Line(ctx, 0))->slAmount, kCntlPrevBalFin, kCntlFin,
              kCntlPrevBalEmp, kCntlEmp, 0);
    if (int rc = ServeThroughTender(ctx, ev); rc < 0 && rc != kErrCashInDrawerExceeded) {
      counters.Restore();
      return rc;
    }
    EndService(ctx, ev, clerk_int);
    return 0;
  }

  // A split opens the first check again: its balance counts at that check's own service.
  if (!clerk_int && !split) AdCntl2(ctx, 1, ctx->slPrevBal, kCntlPrevBalFin, kCntlFin, kCntlPrevBalEmp, kCntlEmp, 0);
  const date_time opened = head->xOpened;
  if (!clerk_int) head->slExempt = ctx->aubTaxExempt[0];
  if (int rc = ServeThroughTender(ctx, ev); rc < 0 && rc != kErrCashInDrawerExceeded) {
    counters.Restore();
    drop_created();
    return rc;
  }
  if (ctx->ubDeliveryOpen && !IsHeldItem(ctx) && Opt(print::kPrintDeliveryInfo) &&
      FkOn(ReadFuncKey(kFcRecallChk1 + track), fk::recall::kPrintAuto))
    PrintCustomerInfo(ctx, nullptr, 0);
  if (split) return SplitService(ctx, ev, track, split_no);

  const date_time zero{};
  if (std::memcmp(&head->xOpened, &zero, sizeof zero) == 0) head->xOpened = opened;
  const int limit = lines_kept ? LinesPerCheck() : kMaxTransLines;
  if (int rc = UpdateCheck(ctx, head, 0, track, 0, clerk_int, code, ev, 0, limit); rc < 0) return rc;
  EndService(ctx, ev, clerk_int);
  // The split screen's close: the stored check is opened again.
  if (screen == 2) {
    ClearSale(ctx, ev);
    return OpenCheckByNumber(ctx, track, ev->acDigits);
  }
  return 0;
}

int ChkFuncServ(remote_global* ctx, key_event* ev) {
  if (ctx->ubState == ST_READY) return 0;
  if (!IsOrdContext(ctx) && ev->acDigits[0] != '\0') return kErrWrongSequence;
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &halo, 2); rc < 0) return rc;
  if (ctx->ubMnmDispOff) ctx->ubDispOffKey = 1;
  GetKpOrderNum(ctx);

  const bool soft = SoftChecks();
  const bool split = soft && IsSplChkItem(ctx, 0, LineCount(ctx));
  int dated = 0;
  if (soft && !split && !Opt(gen::kConsolidateLikeItems) && Opt(track::kSeparateDetailsByDate)) {
    dated = AppendDateLine(ctx, ev);
    if (dated < 0) return dated;
  }
  const uint8_t rep_state = ctx->ubRepState;
  if (Opt(print::kRcptAutomatically) && !ctx->ubReceiptOff) ctx->ubRepState = 2;
  const bool from_addchk = ctx->ubState == ST_ADDCHK;
  const int track = ev->swCode - kFcStoreChk1;
  const int rc = FuncServ(ctx, !soft, ev, 0);
  ctx->ubRepState = rep_state;
  if (rc < 0) {
    // A refused service leaves the sale as it was: the date line goes again.
    if (dated > 0 && LineCount(ctx) > 0 && IsDateLine(Line(ctx, LineCount(ctx) - 1))) {
      --ctx->pxItemzTbl->count;
      ctx->pxItemzTbl->computed = std::min(ctx->pxItemzTbl->computed, ctx->pxItemzTbl->count);
    }
    return rc;
  }

  RestoreDlvPriceLevel(ctx);
  ShowBottomLine(ctx);
  if (split) return 0;  // the first check is open again

  if (ListHeldItem(ctx, track) == 0) {
    ctx->ubDispOffKey = 0;
    ctx->ubSaleEnd = 0;
    ctx->ubState = ctx->ubPreState = ST_START;
    return 0;
  }
  ShowServed(ctx);
  if (ctx->uwFuncListLevel != 0 && Opt(level::kExitToMainAtFinalization)) {
    RedrawFuncList(ctx, 0, 2);
    ClrFuncListVars(ctx, 1);
  }
  ctx->ubState = ST_READY;
  ctx->ubPreState = from_addchk ? ST_ADDCHK : ST_READY;
  ctx->ubSaleEnd = 1;
  return 0;
}

int ChkServSimple(remote_global* ctx) {
  key_event ev{};
  ev.ulSource = 1;
  ev.swCode = int16_t(kFcStoreChk1 + ctx->ubCheckTrack);
  ev.swSubCode = kSubCodeEngine;
  return ChkFuncServ(ctx, &ev);
}

int ClkIntServ(remote_global* ctx, key_event* ev) {
  key_event copy = *ev;
  std::memset(copy.acDigits, 0, sizeof copy.acDigits);
  copy.uwDecimals = 0;
  copy.ubFlags &= uint8_t(~kKeyEvDecimalPoint);
  return FuncServ(ctx, !SoftChecks(), &copy, 1);
}

int ChkFuncHold(remote_global* ctx, key_event*) {
  if (FkOn(ReadFuncKey(kFcHold), fk::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  const int count = LineCount(ctx);
  int focus = GetItemzFromFocus(ctx);
  if (focus < 0) focus = 0;
  if (focus >= count || !IsPluLine(Line(ctx, focus))) return kErrWrongItemizer;
  const bool release = Held(Line(ctx, focus));
  // The main item and its condiments up to the next main item.
  int end = GetNextMainItem(ctx, focus + 1, count - 1, 0, 0, 0, 1);
  if (end < 0) end = count;
  for (int i = focus; i < end; ++i) {
    itemz_rec* r = Line(ctx, i);
    if (!IsPluLine(r) || CorrOrVoid(r) || (r->ubFlag7 & kItm7PaidMask)) continue;
    if (release)
      r->ubFlag30 &= uint8_t(~kItm30Held);
    else
      r->ubFlag30 |= kItm30Held;
    r->ubFlag4 |= kItm4Refresh;
  }
  return 0;
}

int ChkFuncFire(remote_global* ctx, key_event*) {
  if (FkOn(ReadFuncKey(kFcPrintHold), fk::kManagerRequired) && !IsManager(ctx, 1)) return kErrManagerRequired;
  int kitchen = 0;
  for (int i = 0; i < LineCount(ctx); ++i) {
    itemz_rec* r = Line(ctx, i);
    itemz_aux* a = Aux(ctx, i);
    if (!IsPluLine(r) || !Held(r) || !(a->ubMarks & kAux80Selected)) continue;
    if (int rc = SaveKitem(ctx, i); rc < 0 && kitchen == 0) kitchen = rc;
    a->ubMarks &= uint8_t(~kAux80Selected);
    r->ubFlag30 &= uint8_t(~kItm30Held);
    r->ubFlag4 |= kItm4Refresh;
  }
  if (kitchen < 0) DispRegErr(ctx, kitchen);
  return 0;
}

int ChkFuncParkOrder(remote_global* ctx) {
  if (!CheckByKey(ctx)) return kErrNotOpen;
  for (int i = 0; i < LineCount(ctx); ++i) {
    itemz_rec* r = Line(ctx, i);
    if (!IsPluLine(r) || CorrOrVoid(r)) continue;
    r->ubFlag30 |= kItm30Held;
    Aux(ctx, i)->ubMarks |= kAux80Selected;
    r->ubFlag4 |= kItm4Refresh;
  }
  return 0;
}

int ChkFuncServeOrder(remote_global* ctx) {
  if (!CheckByKey(ctx)) return kErrNotOpen;
  int kitchen = 0;
  for (int i = 0; i < LineCount(ctx); ++i) {
    itemz_rec* r = Line(ctx, i);
    if (!IsPluLine(r) || CorrOrVoid(r) || !Held(r)) continue;
    if (int rc = SaveKitem(ctx, i); rc < 0 && kitchen == 0) kitchen = rc;
    Aux(ctx, i)->ubMarks &= uint8_t(~kAux80Selected);
    r->ubFlag30 &= uint8_t(~kItm30Held);
    r->ubFlag4 |= kItm4Refresh;
  }
  if (kitchen < 0) DispRegErr(ctx, kitchen);
  return 0;
}

void ChkKPRecall(remote_global* ctx) {
  if (!SoftChecks() || !FkOn(ReadFuncKey(kFcPrint), fk::printkey::kMealOrderly)) return;
  int kitchen = 0;
  for (int i = 0; i < LineCount(ctx); ++i) {
    const itemz_rec* r = Line(ctx, i);
    if (!IsPluLine(r) || !(r->ubFlag3 & kItm3InCheck)) continue;
    const int group = BcdByte(r->ubGroup);
    if (group == 0) continue;
    uint8_t rec[kGroupRecSize] = {};
    if (GetFileRec(F_GROUP, uint16_t(group - 1), 1, rec) < 0) continue;
    const int meal = (rec[12] >> 2) & 0x07;
    if (meal >= ctx->ubMealOrder) {
      if (int rc = SaveKitem(ctx, i); rc < 0 && kitchen == 0) kitchen = rc;
    }
  }
  if (kitchen < 0) DispRegErr(ctx, kitchen);
}

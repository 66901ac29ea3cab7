// Table, guests, alpha text and delivery details of a check.
#include "engine/checks/check_details.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "devices/print.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checks/check_lines.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/tender/tend_amount.h"
#include "engine/tender/tend_print.h"
#include "platform/kernel.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/default_texts.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/semaphores.h"

namespace {

// These are the codes of the first key of each group. Adding the track index 0..3 gives the key of
// that track, so recall options are read at 197 to 200.
constexpr int kFcTable1 = 219, kFcRecallChk1 = 197, kFcAlpha = 250;
constexpr int kSubCodeNoTitle = -123;  // GUEST # replayed by the engine: no redraw

// Permissions of the authority level (permission byte 2).
constexpr uint8_t kPermEditAnyCheck = 0x02;   // "12. ALLOW EDIT ANY CHECKS"
constexpr uint8_t kPermTableTransfer = 0x40;  // "16. TABLE # TRANSFER IN R-MODE"

// Alpha text lines and their texts.
constexpr int kAlphaLen = 15;
// The text field takes bytes 30..44 of the line record. A text of 15 characters fills it without a
// NUL, and the group byte follows directly at 45, so a longer copy would overwrite it.
constexpr int kAlphaTextAt = 30;
constexpr int kAlphaGroupAt = 45;
constexpr int kAlphaModeAt = 46;
constexpr uint8_t kAlphaLineFlag4 = 4;
constexpr int kTxtAlphaMessage = 42;   // "ALPHA MESSAGE: "
constexpr int kTxtAlphaFirst = 290;    // the ten preset alpha texts: display texts 290..299
constexpr int kAlphaPresetCount = 10;
constexpr int kRegDisplayLine7 = 7;

constexpr int kFinNetSales = 73;
constexpr int kWidth = 40;

bool RecallOption(int track, FkBit option) { return FkOn(ReadFuncKey(kFcRecallChk1 + track), option); }

bool Permission2(const remote_global* ctx, uint8_t bit) { return ctx->aubAuth[kAuthPermBase + 2] & bit; }

// A view into the check buffer, not a copy: a write through it changes the header of the open
// check. The stored lines follow in the same buffer at kCheckHeadSize.
check_head* OpenHead(remote_global* ctx) { return reinterpret_cast<check_head*>(ctx->pubPbal); }

// The keyed table number: 1 to 4 digits, no point, no leading 0.
int TableDigits(const key_event* ev, uint8_t table[2]) {
  const char* d = ev->acDigits;
  const size_t n = strnlen(d, sizeof ev->acDigits);
  // With a leading 0 refused, the value is 1..9999, so an accepted table never becomes two zero
  // bytes, which HasTable reads as no table.
  if (n < 1 || n > 4 || d[0] == '0' || (ev->ubFlags & kKeyEvDecimalPoint)) return kErrBadValue;
  int value = 0;
  for (size_t i = 0; i < n; ++i) {
    if (d[i] < '0' || d[i] > '9') return kErrBadValue;
    value = value * 10 + (d[i] - '0');
  }
  // The number is split into two pairs of digits: 1234 gives 12 and 34, 7 gives 0 and 7.
  // RecallTableCheck joins them again as first * 100 + second.
  table[0] = ToBcdByte(value / 100);
  table[1] = ToBcdByte(value % 100);
  return 0;
}

bool HasTable(const remote_global* ctx) { return ctx->aubTableNo[0] != 0 || ctx->aubTableNo[1] != 0; }

int SaleLineCount(const remote_global* ctx) { return ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0; }

// Releases the hold of the open check on its master.
int ReleaseCheck(remote_global* ctx, int track) {
  // The request is a copy because the release mark takes the place of the first table byte;
  // written into pubPbal it would destroy the table number of the open check.
  uint8_t req[kCheckHeadSize];
  std::memcpy(req, ctx->pubPbal, sizeof req);
  reinterpret_cast<check_head*>(req)->aubTable[0] = kChkRelease;
  return MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpStore, req);
}

// The open check of the sale takes a new table.
int ChangeCheckTable(remote_global* ctx, key_event* ev, const uint8_t table[2]) {
  const int track = ctx->ubCheckTrack;
  check_head* head = OpenHead(ctx);
  // The permission is tested before the master is asked: the table query
  // writes the new table into the stored check when the table is free, so a
  // change refused after it would leave the stored check changed.
  if (HasTable(ctx) && !Permission2(ctx, kPermTableTransfer)) return kErrBadTableNumber;
  const bool changed = std::memcmp(head->aubTable, table, 2) != 0;
  // The master is asked only for a different table, and only when the recall key of the track does
  // not have kMultiple set; with that option several checks may share a table and no duplicate is
  // looked for.
  if (changed && !RecallOption(track, fk::recall::kMultiple)) {
    uint8_t req[kCheckHeadSize];
    std::memcpy(req, head, sizeof req);
    check_head* r = reinterpret_cast<check_head*>(req);
    std::memcpy(r->aubNumber, ctx->aubCheckNo, 5);
    std::memcpy(r->aubTable, table, 2);
    const int rc = MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpTable, req);
    if (rc == kErrDuplicate || rc == kErrUsing) return kErrDuplicate;
    // -36: no other check has the table; -5: no check without a table was met.
    if (rc < 0 && rc != kErrNoCheckNumber && rc != kErrBufferFull) return rc;
  }
  // Header and context must agree: the title is drawn from the header, while HasTable and a later
  // CheckHdUpdate read the number in the context.
  std::memcpy(head->aubTable, table, 2);
  std::memcpy(ctx->aubTableNo, table, 2);
  ctx->ubState = ctx->ubPreState = ST_START;
  DispChkTitle(ctx, head, ev->swCode);
  ctx->xTransOpt.ubFlags &= uint8_t(~kTransOptTableReq);
  return 0;
}

// The list has already loaded a check that the access rule then refuses: a
// sale this key began goes back to Ready without the check's lines, taxes
// and numbers, so that it can be neither tendered nor stored twice.
void DropRefusedCheck(remote_global* ctx) {
  ctx->ubState = ctx->ubPreState = ST_READY;
  InitSaleTrans(ctx, 10);
  key_event none{};
  ClrRegVariables(ctx, 1, &none);
}

// No check open: the table's check is recalled, or the sale takes the table.
int RecallTableCheck(remote_global* ctx, key_event* ev, const uint8_t table[2]) {
  const int track = GetChkIdx(ev->swCode);
  // Read before GetMCheck, because a load that goes through RecallItemize sets ST_START.
  // Afterwards a sale begun by this key could not be told from one that was already running.
  const bool from_ready = ctx->ubState == ST_READY;
  const uint32_t number = uint32_t(BcdByte(table[0]) * 100 + BcdByte(table[1]));
  const int rc = GetMCheck(ctx, 2, F_CHK_TBL1 + track, ev->swCode, number);
  // Refused by the access rule: released, nothing loaded.
  if (rc == kErrUsing || rc == kErrOffLine || rc == kErrInvalidAuthority || rc == kErrBadEmployee) return rc;
  if (rc == kListClosed) return 0;
  // Other negative answers are taken as no check for this table. The number then goes to the sale
  // through NormTable, which also sets the track from the key code.
  if (rc < 0) {
    if (int t = NormTable(ctx, ev); t < 0) return t;
    ctx->ubState = ctx->ubPreState = ST_START;
  } else {
    // Both marks stay 0 until the access rule has passed, so a refused check is not left marked as
    // open.
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
    const int employee = OpenHead(ctx)->uwEmployee;
    const bool exclusive = RecallOption(track, fk::recall::kExclusive);
    // The check's own employee may always go on. Others need the permission, and kExclusive
    // overrules it: for a check of employee 5 keyed by 7, the exclusive option gives
    // kErrBadEmployee even with the permission, and without the option a missing permission gives
    // kErrInvalidAuthority.
    const bool allowed = (!exclusive && Permission2(ctx, kPermEditAnyCheck)) || employee == ctx->swEmpNo;
    if (!allowed) {
      // The result is held back until the sale has been cleaned up. A failed release is then
      // reported instead of the access error.
      const int released = ReleaseCheck(ctx, track);
      if (from_ready) DropRefusedCheck(ctx);
      if (released < 0) return released;
      return exclusive ? kErrBadEmployee : kErrInvalidAuthority;
    }
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 1;
    ctx->ubRecallMark = 1;
    ctx->ubCheckTrack = uint8_t(track);
    ctx->ubState = ctx->ubPreState = ST_START;
    DispChkTitle(ctx, OpenHead(ctx), ev->swCode);
  }
  RefreshItemz(ctx, 0, SaleLineCount(ctx));
  return 0;
}

// Display text n as a C string of at most `max` characters.
std::string DispText(int n, int max) {
  // A record can fill its whole length without a NUL, so the length is bounded by strnlen. A
  // record that cannot be read gives an empty string.
  char rec[kRegDisMsgLen] = {};
  if (GetFileRec(F_DISP_MSG, uint16_t(n), 1, rec) != 1) return {};
  return std::string(rec, strnlen(rec, size_t(std::min(max, kRegDisMsgLen))));
}

// Asks which preset the entered text replaces: 1..10, 0 none, -1 closed.
int AskPresetNumber() {
  char digits[4] = "";
  char text[1] = "";
  if (GetNumInput("ALPHA TEXT #", digits, sizeof digits, text, 0, kAlphaPresetCount, 2, 0, 0, 0, 0) < 0) return -1;
  const int n = std::atoi(digits);
  return n >= 1 && n <= kAlphaPresetCount ? n : 0;
}

void StorePreset(int n, const char* text) {
  // The record is cleared first, so that a shorter text leaves no rest of the old one behind.
  // Preset numbers count from 1: preset 1 is display text 290, preset 10 is 299.
  char rec[kRegDisMsgLen] = {};
  std::memcpy(rec, text, strnlen(text, kAlphaLen));
  PutFileRec(F_DISP_MSG, uint16_t(kTxtAlphaFirst + n - 1), 1, rec);
}

// The free-text entry; the keypad registers a confirmed line itself.
int AlphaEntry(remote_global* ctx, char* text, size_t size) {
  std::snprintf(text, size, "%s", DispText(kTxtAlphaMessage, kRegDisMsgLen).c_str());
  const int before = SaleLineCount(ctx);
  const int rc = GetAlphaText(ctx, text, size, kAlphaLen);
  // Closing a multiple-line entry answers -302; the lines it registered stay.
  return rc == kErrCancelled && SaleLineCount(ctx) > before ? 0 : rc;
}

// Presets menu loop of the ALPHA TEXT key.
int AlphaWithPresets(remote_global* ctx, key_event* ev, const func_key& options) {
  // Without kMultipleLines the loop ends after one registered line and returns its result. With
  // it, errors are shown and the menu comes back until it is closed, which returns 0.
  const bool multi = FkOn(options, fk::alpha::kMultipleLines);
  for (;;) {
    const int choice = UseFixedAlphaText(ctx);
    if (choice < 0) return 0;
    int rc = 0;
    if (choice > 0) {
      const std::string preset = DispText(kTxtAlphaFirst + choice - 1, kAlphaLen);
      rc = RegFuncAlphaSub(ctx, preset.c_str(), multi ? 1 : 0, 0);
    } else {
      if (FkOn(options, fk::alpha::kNoManual)) return kErrNoManualEntry;
      int preset = 0;
      // Closing the number question goes back to the menu.
      if (FkOn(options, fk::alpha::kScreenEdit) && (preset = AskPresetNumber()) < 0) continue;
      char text[kWidth + 1];
      // The preset number is set only while GetAlphaText runs, and cleared right after it so that
      // a later ordinary entry does not see it.
      ctx->ubAlphaPreset = uint8_t(preset);
      std::snprintf(text, sizeof text, "%s", DispText(kTxtAlphaMessage, kRegDisMsgLen).c_str());
      const std::string initial = text;
      rc = GetAlphaText(ctx, text, sizeof text, kAlphaLen);
      ctx->ubAlphaPreset = 0;
      // Editing a preset registers no line here; the loop returns to the menu in either mode. The
      // text is stored only when it was confirmed, is not empty and differs from the prompt the
      // entry started with.
      if (preset) {
        if (rc >= 0 && text[0] != '\0' && initial != text) StorePreset(preset, text);
        continue;
      }
    }
    if (!multi) return rc;
    if (rc < 0) {
      DispRegErr(ctx, rc);
    } else {
      // RegFuncAlphaSub only puts the line into the table. As this loop keeps control between
      // lines, it has each one itemized and drawn before the next menu.
      uint16_t line = 0;
      MngItemz(ctx, ev, &line, kItemzKey);
      DspItemz(ctx, 0);
    }
  }
}

bool PluLine(const itemz_rec* r) { return r->ubType == ITM_PLU || r->ubType == ITM_PLU2; }
// Lines with one of these marks were corrected, voided or returned; UpdateDelivery leaves them out
// of the delivered items.
constexpr uint8_t kItm2NotSold = kItm2Corrected | kItm2PvVoid | kItm2Return;

}  // namespace

// The two open marks choose the path. With only ubChkOpen1 set, the number is just noted for the
// sale; with both, the loaded check changes its table; with neither, the table's check is looked
// up. While a check is open, a table key of another track is refused.
int ChkFuncTable(remote_global* ctx, key_event* ev) {
  uint8_t table[2];
  if (int rc = TableDigits(ev, table); rc < 0) return rc;
  if (ctx->ubChkOpen1 && GetChkIdx(ev->swCode) != ctx->ubCheckTrack) return kErrSameTrackRequired;
  if (ctx->ubChkOpen1 && !ctx->ubChkOpen2) return NormTable(ctx, ev);
  if (ctx->ubChkOpen1) return ChangeCheckTable(ctx, ev, table);
  return RecallTableCheck(ctx, ev, table);
}

int NormTable(remote_global* ctx, key_event* ev) {
  uint8_t table[2];
  if (int rc = TableDigits(ev, table); rc < 0) return rc;
  std::memcpy(ctx->aubTableNo, table, 2);
  ctx->ubState = ctx->ubPreState = ST_START;
  // The clamp keeps the track within 0..3 for codes outside the table keys: 219 gives 0, 222 gives
  // 3, and 225 also gives 3.
  ctx->ubCheckTrack = uint8_t(std::clamp(ev->swCode - kFcTable1, 0, 3));
  DispChkTitle(ctx, ctx->ubChkOpen2 ? OpenHead(ctx) : nullptr, ev->swCode);
  return 0;
}

int ChkFuncGuest(remote_global* ctx, key_event* ev) {
  uint8_t sizes[2];
  int32_t value = 0;
  if (int rc = ChkInput(ev, sizes, &value, 0); rc < 0) return rc;
  // Guests are a whole number, so a decimal point is refused however it shows up: as decimals, as
  // the event flag or as a character.
  if (sizes[1] != 0 || (ev->ubFlags & kKeyEvDecimalPoint) || std::strchr(ev->acDigits, '.')) return kErrBadValue;
  if (value < 1 || value > 9999) return kErrRangeOver;
  ctx->uwGuests = uint16_t(value);
  // The open check's header follows, so that its title shows the count.
  if (ctx->ubChkOpen2) OpenHead(ctx)->uwGuests = uint16_t(value);
  if (ev->swSubCode != kSubCodeNoTitle) {
    DispChkTitle(ctx, ctx->ubChkOpen2 ? OpenHead(ctx) : nullptr, ev->swCode);
    RefreshItemz(ctx, 0, SaleLineCount(ctx));
  }
  return 0;
}

int RegFuncAlpha(remote_global* ctx, key_event* ev) {
  // In the order context the text comes with the key event itself, without menu or entry, and is
  // appended without moving the focus.
  if (IsOrdContext(ctx)) return RegFuncAlphaSub(ctx, ev->acDigits, 0, 2);
  const func_key options = ReadFuncKey(kFcAlpha);
  // Presets are tested before kNoManual, since with both options set the preset menu must still
  // open; AlphaWithPresets then refuses only the manual choice.
  if (FkOn(options, fk::alpha::kPresets)) return AlphaWithPresets(ctx, ev, options);
  if (FkOn(options, fk::alpha::kNoManual)) return kErrNoManualEntry;
  char text[kWidth + 1];
  return AlphaEntry(ctx, text, sizeof text);
}

int RegFuncAlphaSub(remote_global* ctx, const char* text, int mode, int kind) {
  const size_t len = strnlen(text, kAlphaLen);
  // In this state the text belongs to the transaction and not to a line: it is kept in the context
  // and shown, and the item table stays untouched.
  if (ctx->ubState == ST_RAPO) {
    std::memset(ctx->acRapoAlpha, 0, sizeof ctx->acRapoAlpha);
    std::memcpy(ctx->acRapoAlpha, text, len);
    DisplayRegLines(ctx, 0, kRegDisplayLine7, ctx->acRapoAlpha);
    return 0;
  }
  ClrTendPrn(ctx);
  itemz_rec rec{};
  rec.ubType = ITM_TEXT;
  rec.ubFlag4 = kAlphaLineFlag4;
  rec.ubSeat = ctx->ubCurrentSeat;
  if (ctx->ubVoidMode) rec.ubFlag3 |= kItm3VoidMode;
  uint8_t* b = reinterpret_cast<uint8_t*>(&rec);
  const uint16_t code = kFcAlpha;
  std::memcpy(b + 28, &code, 2);
  std::memcpy(b + kAlphaTextAt, text, len);
  b[kAlphaGroupAt] = ctx->ubLastMainGroup;
  if (mode == 2) b[kAlphaModeAt] |= 0x01;

  itemz_tbl* t = ctx->pxItemzTbl;
  // Saved before the insert, so that a refused line leaves the itemizer's positions and the focus
  // as they were.
  const uint16_t computed = t->computed, resume = t->resume;
  const int16_t focus = ctx->swFocusItem;
  const bool append = kind == 1 || kind == 2;
  uint16_t at = 0;
  if (int rc = Itemz2Buffer(ctx, &rec, append ? kInsAppend : kInsAfterFocus, &at); rc < 0) {
    t->computed = computed;
    t->resume = resume;
    ctx->swFocusItem = focus;
    return rc;
  }
  const int index = append ? t->count - 1 : at;
  // An inserted line becomes the one to compute next, with resume just behind it: at position 3
  // they become 3 and 4. An appended line leaves both as they are.
  if (!append) {
    t->computed = at;
    t->resume = uint16_t(at + 1);
  }
  if (!IsOrdContext(ctx) && kind != 2) ctx->swFocusItem = int16_t(index);
  if (ctx->ubState == ST_READY) ctx->ubState = ctx->ubPreState = ST_START;
  if (Opt(kpkv::kSendAlphaTextToKp)) {
    // A kitchen error is only shown. The line is already in the sale, so the call still succeeds.
    if (int rc = SaveKitem(ctx, index); rc < 0) DispRegErr(ctx, rc);
  }
  return 0;
}

void ExemptItmezTax(remote_global* ctx, check_head* head, int code) {
  uint8_t status = 0;
  FuncKey2Tax(code, &status);
  uint8_t exempt[kTaxCount] = {};
  MakeTaxArray(ctx, &status, exempt, kTaxCount, 0);
  // Tax k + 1 is bit k of a line's tax byte: exempting taxes 1 and 3 gives the mask 0x05, and both
  // bits are cleared in the PLU lines of the check buffer. The sale's own item table is not
  // touched.
  uint8_t mask = 0;
  for (int k = 0; k < kTaxCount; ++k)
    if (exempt[k]) mask |= uint8_t(1u << k);
  if (mask == 0) return;
  const int lines = std::min<int>(head->uwLines, LinesPerCheck());
  auto* line = reinterpret_cast<itemz_rec*>(reinterpret_cast<uint8_t*>(head) + kCheckHeadSize);
  for (int i = 0; i < lines; ++i)
    if (PluLine(&line[i])) line[i].ubTax &= uint8_t(~mask);
}

int UpDeliveryItem(const uint8_t code[9]) {
  const int kept = std::min<int>(xDelivery.uwPluCnt, kDeliveryPlus);
  // Known codes are looked for before the limit is tested, so an item already listed succeeds even
  // when the list is full.
  for (int i = 0; i < kept; ++i)
    if (std::memcmp(xDelivery.aubPlu[i], code, 9) == 0) return 0;
  if (kept >= kDeliveryPlus) return kErrBufferFull;
  std::memcpy(xDelivery.aubPlu[kept], code, 9);
  xDelivery.uwPluCnt = uint16_t(kept + 1);
  return 0;
}

int UpdateDelivery(remote_global* ctx) {
  if (!ctx->ubDeliveryOpen || !ctx->ubChkOpen1 || !SoftChecks()) return 0;
  const check_head* head = OpenHead(ctx);
  const int stored = std::min<int>(head->uwLines, LinesPerCheck());
  const auto* lines = reinterpret_cast<const itemz_rec*>(ctx->pubPbal + kCheckHeadSize);
  // The check's stored lines go first, then those of the sale. An item found in both is listed
  // once, because UpDeliveryItem skips known codes.
  for (int i = 0; i < stored; ++i)
    if (PluLine(&lines[i]) && !(lines[i].ubFlag2 & kItm2NotSold)) UpDeliveryItem(lines[i].aubCode);
  itemz_tbl* t = ctx->pxItemzTbl;
  for (int i = 0; i < SaleLineCount(ctx); ++i) {
    const itemz_rec* r = ItemRec(t, i);
    if (PluLine(r) && !(r->ubFlag2 & kItm2NotSold)) UpDeliveryItem(r->aubCode);
  }
  // Docket 0 means none given yet, so a delivery keeps its first number. The next number wraps
  // from kConsNoMax to 1 and so never becomes 0.
  if (xDelivery.ulDocket == 0) {
    const uint32_t cons = GetConsNo(ctx);
    xDelivery.ulDocket = cons >= kConsNoMax ? 1 : cons + 1;
  }
  const int rc = DeliveryTableProc(2, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  if (rc < 0) {
    DispRegErr(ctx, rc);
    return rc;
  }
  return 0;
}

void PrintCustomerInfo(remote_global* ctx, const uint8_t* account, int kind) {
  // Only training mode is restricted: it prints when its receipt option is on and receipts are not
  // switched off.
  if (ctx->ubTrainMode && (!Opt(train::kPrintReceipts) || ctx->ubReceiptOff)) return;
  const int reg = GetRegNum();
  // Register numbers count from 1 and route records from 0; number 0 would wrap to record 65535.
  if (reg <= 0) return;
  uint8_t route[5] = {};
  if (GetFileRec(F_RCPT_ROUTE, uint16_t(reg - 1), 1, route) != 1) return;
  char title[2 * kWidth + 1];
  MakeDblMsg(title, "** DELIVERY INFO. **");
  // Held until the function returns, so that the block goes to all destinations under one lock.
  SemLock prtg(EngineSemId(SEM_PRTG));
  for (const uint8_t dest : route) {
    if (dest == 0) continue;
    uint16_t counter = 0;
    // A destination that cannot be opened is skipped and the others still print; kLineClose is
    // sent only where kLineOpen succeeded.
    if (MakePrtStartEnd(ctx, dest, "", &counter, kLineOpen, kind) < 0) continue;
    PrnFilter(ctx, dest, title, &counter, kLineNormal, 0, kind);
    PrintCustomerInfoSub(ctx, account, dest, &counter, 0, kind);
    PrnLfeed(ctx, int(OptBcdValue(print::kReceiptFeedLines)), dest, &counter);
    MakePrtStartEnd(ctx, dest, "", &counter, kLineClose, kind);
  }
}

int IsThereOpenCheck(remote_global* ctx, int employee) {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || a->uwTrackFiles == 0) return 0;
  // A track that cannot answer leaves the question open: its error is
  // returned unless another track has a check.
  int failed = 0;
  for (int track = 0; track < 4 && track < a->uwTrackFiles; ++track) {
    if (a->aulTrackChecks[track] == 0) continue;
    // A fresh request for each track, so that nothing MngCheck may have left in the last one
    // reaches the next query.
    uint8_t req[kCheckHeadSize] = {};
    check_head* h = reinterpret_cast<check_head*>(req);
    h->uwEmployee = uint16_t(employee);
    h->uwPrintedLines = kChkListMaxEntries;
    h->uwSlipLine = 0;
    const int rc = MngCheck(ctx, F_CHK_TBL1 + track, kFcRecallChk1 + track, kChkOpList, req);
    if (rc > 0) return 1;
    // kErrNoCheckNumber is the normal answer for no check and is no failure. Of several errors the
    // first is kept: if tracks 0 and 2 fail and no other has a check, the caller gets the error of
    // track 0.
    if (rc < 0 && rc != kErrNoCheckNumber && failed == 0) failed = rc;
  }
  return failed;
}

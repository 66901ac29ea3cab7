#include "engine/checks/check_open.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "devices/pole_display.h"
#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_lines.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/core/reg_checks.h"
#include "engine/core/setup_hint.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/line_amounts.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/sale.h"
#include "engine/sale/sale_list.h"
#include "engine/sale/tax.h"
#include "engine/tender/tend_amount.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/floor_plan.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

namespace {

constexpr int kCodePbal = 148;
constexpr int kCodeNoSale = 147;
constexpr int kCodeRecall1 = 197, kCodeStore1 = 214, kCodeNew1 = 251, kCodeDeliveryList = 72;
constexpr int kCodeTable1 = 219;
constexpr int16_t kSubCodeTableMap = -998;  // a check key sent by the table map
constexpr int kDispTotal = 9;               // display text "TOTAL"
constexpr int kDescDeposit = 18;            // descriptor "DEPOSIT"
constexpr int kDispNotification = 208;      // display text "NOTIFICATION"
constexpr int kPoleCheckNo = 128, kPoleCheckTotal = 129;  // pole line 1 and line 2
constexpr int kPermAnyCheck = kAuthPermBase + 2;  // "12. ALLOW EDIT ANY CHECKS" (bit 0x02)
constexpr int kTitleLen = 40;
constexpr int kListLine = 60;                     // stride of list lines
constexpr int kPage = kChkListMaxEntries;         // entries per list page
constexpr int kListNext = 88888, kListPrev = 99999;

// table_mng fields the status query keeps current.
constexpr int kTblGuests = 12, kTblAmount = 16, kTblStatus = 22, kTblTime = 24;
constexpr uint8_t kTblStateMask = kTblStateBits;

func_key RecallKey(int track) { return ReadFuncKey(kCodeRecall1 + (track & 3)); }

// Track of a check key code; `other` for any other code.
int CheckCodeTrack(int code, int other) {
  for (int first : {197, 251, 214, 219, 64, 235})
    if (code >= first && code < first + 4) return code - first;
  return other & 3;
}

check_head* Head(uint8_t* buf) { return reinterpret_cast<check_head*>(buf); }

// Copies text, cut to size - 1 characters and terminated.
void CopyCut(char* dst, size_t size, const char* text) {
  const size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(dst, text, n);
  dst[n] = '\0';
}

bool IsZero(const uint8_t* p, int n) { return std::all_of(p, p + n, [](uint8_t b) { return b == 0; }); }

int SaleLines(const remote_global* ctx) { return ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0; }

bool NonAddEntered(const remote_global* ctx) { return ctx->xTransOpt.ubFlags & kTransOptNonAdd; }

// The handheld-order context has this check open (refused to the own context).
bool HeldByOrders(const remote_global* ctx, const uint8_t number[5]) {
  return !IsOrdContext(ctx) && xOrdGP.ubChkOpen1 && CheckComp(xOrdGP.aubCheckNo, number) == 0;
}

int Op(remote_global* ctx, int track, int op, uint8_t* buf) {
  return MngCheck(ctx, F_CHK_TBL1 + track, kCodeRecall1 + track, op, buf);
}

// Drops a check this key has just created.
void Discard(remote_global* ctx, int track, const uint8_t number[5]) {
  uint8_t req[kCheckHeadSize] = {};
  std::memcpy(Head(req)->aubNumber, number, 5);
  Op(ctx, track, kChkOpDelete, req);
}

// The access rule: 0, or the check is released and -83 / -91 returned.
int AccessRule(remote_global* ctx, int track, const check_head* h) {
  const bool exclusive = FkOn(RecallKey(track), fk::recall::kExclusive);
  if (!exclusive && (ctx->aubAuth[kPermAnyCheck] & 0x02)) return 0;
  if (h->uwEmployee == uint16_t(ctx->swEmpNo)) return 0;
  return ReleaseCheckWith(ctx, track, h->aubNumber, exclusive ? kErrBadEmployee : kErrInvalidAuthority);
}

itemz_rec PbalLine(int32_t amount) {
  itemz_rec line{};
  line.ubType = ITM_PBAL;
  line.ubFlag4 = kItm4Refresh | kItm4Master;
  auto* f = reinterpret_cast<itm_func*>(&line);
  f->uwCode = kCodePbal;
  f->slAmount = amount;
  return line;
}

void MarkLines(remote_global* ctx) { RefreshItemz(ctx, 0, SaleLines(ctx)); }

// Sale-list lines below the title make room for the redraw of the check.
void TakeOffSaleList(remote_global* ctx) {
  for (int line = GetItemCount(ctx) - 1; line >= ctx->ubListFirstLine; --line) RemoveRegItem(ctx, uint16_t(line));
}

void RecordHeldKitchen(remote_global* ctx) {
  if (Opt(gen::kAllowClerkInterrupt) && Opt(kpkv::kKpRealTime)) {
    ctx->ubClkKpHold = 0;
    if (int rc = SaveKitemByClkIpt(ctx); rc < 0) DispRegErr(ctx, rc);
  }
}

// Loads the check in the current check buffer into the sale (list: the
// hard-check balance line replaces the last line). The check is released
// when the load fails.
int LoadCheck(remote_global* ctx, int track, bool list, bool title, int code) {
  check_head* h = Head(ctx->pubPbal);
  uint8_t number[5];
  std::memcpy(number, h->aubNumber, 5);
  // A check stored in VOID mode is finished in VOID mode, and a check of
  // REG in REG: its lines and its tender would carry opposite void marks.
  if (bool(h->ubFlags & kChkFlagVoid) != (ctx->ubVoidMode != 0))
    return ReleaseCheckWith(ctx, track, number, kErrModeChange);
  // A check that does not load leaves the sale's balance as it was.
  const int32_t balance = ctx->slPrevBal;
  ctx->slPrevBal = h->slTotal;
  MarkLines(ctx);
  if (int rc = RecallItemize(ctx, ctx->pubPbal, 0); rc < 0) {
    ctx->slPrevBal = balance;
    return ReleaseCheckWith(ctx, track, number, rc);
  }
  if (!SoftChecks()) {
    const itemz_rec line = PbalLine(h->slTotal);
    const int n = SaleLines(ctx);
    const int rc = list && n > 0 ? ReplaceItem(ctx, n - 1, &line) : InsertItem(ctx, &line);
    if (rc < 0) {
      ctx->slPrevBal = balance;
      return ReleaseCheckWith(ctx, track, number, list ? kErrBufferFull : rc);
    }
  }
  ctx->ulKpOrderNo = h->ulKpOrder;
  // The tender and the subtotal take off the deposits of this check only.
  std::memcpy(ctx->aslDeposit, h->aslDeposit, sizeof ctx->aslDeposit);
  ctx->ubChkOpen1 = ctx->ubChkOpen2 = ctx->ubRecallMark = 1;
  // A key refused later in the sale goes back to Start, not to Ready.
  ctx->ubPreState = ST_START;
  if (NonAddEntered(ctx)) h->ubFlags |= kChkFlagNonAdd;
  if (title) DispChkTitle(ctx, h, code);
  ChkTrkOpts(ctx, track, 0);
  RecordHeldKitchen(ctx);
  return 0;
}

int PrevBalance(remote_global* ctx, key_event* ev) {
  uint8_t sizes[2] = {};
  int32_t amount = 0;
  if (int rc = ChkInput(ev, sizes, &amount, 0); rc < 0) return rc;
  if ((ev->ubFlags & kKeyEvDecimalPoint) || std::strchr(ev->acDigits, '.')) return kErrBadValue;
  if (ev->acDigits[0] == '\0') return kErrWrongValue;
  const int64_t balance = int64_t(ctx->slPrevBal) + amount;
  if (balance > kSaleAmountLimit || balance < -kSaleAmountLimit) return kErrRangeOver;
  const itemz_rec line = PbalLine(amount);
  if (int rc = InsertItem(ctx, &line); rc < 0) return rc;
  ctx->slPrevBal = int32_t(balance);
  MarkLines(ctx);
  ctx->ubChkOpen1 = 1;
  ctx->ubChkOpen2 = 0;
  ctx->ubState = ctx->ubPreState = ST_START;
  return 0;
}

struct KeyedNumber {
  uint8_t number[5] = {};
  int digits = 0;  // characters keyed
  int length = 0;  // the key's "LENGTH OF CHECK# IN DIGITS", 0 any
};

// Recall of a stored check by number or, under automatic check management
// without digits, of the lowest-numbered one.
int RecallCheck(remote_global* ctx, key_event* ev, int track, const KeyedNumber& k, bool auto_mgmt) {
  if (ctx->ubChkOpen1) return kErrCheckTracking;
  if (ev->swCode >= kCodeNew1 && ev->swCode < kCodeNew1 + 4) return kErrCheckOpenedNoData;
  uint8_t* buf = ctx->pubPbal;
  std::memset(buf, 0, kCheckHeadSize);
  check_head* h = Head(buf);
  if (k.digits == 0 && auto_mgmt) {
    h->aubNumber[0] = kChkMarkNext;
  } else {
    if (k.digits > 10 || IsZero(k.number, 5)) return kErrCheckTracking;
    if (k.length != 0 && k.digits != k.length) return kErrBadStatus;
    if (HeldByOrders(ctx, k.number)) return kErrUsing;
    std::memcpy(h->aubNumber, k.number, 5);
  }
  h->uwEmployee = uint16_t(ctx->swEmpNo);
  if (int rc = Op(ctx, track, kChkOpOpen, buf); rc < 0) return rc;
  // The lowest check may be the one the handheld context works on: its hold
  // is this terminal's too, so it is left held, not released.
  if (HeldByOrders(ctx, h->aubNumber)) return kErrUsing;
  if (int rc = AccessRule(ctx, track, h); rc < 0) return rc;
  if (int rc = LoadCheck(ctx, track, false, true, ev->swCode); rc < 0) return rc;
  return h->uwLines;
}

// A check the create has just made becomes the sale's check.
int TakeNewCheck(remote_global* ctx, key_event* ev, int track) {
  check_head* h = Head(ctx->pubPbal);
  uint8_t number[5];
  std::memcpy(number, h->aubNumber, 5);
  const bool recall_key = ev->swCode >= kCodeRecall1 && ev->swCode < kCodeRecall1 + 4;
  if (recall_key && FkOn(ReadFuncKey(ev->swCode), fk::recall::kDisableNew)) {
    Discard(ctx, track, number);
    return kErrThisKeyNotAllowed;
  }
  if (FkOn(ReadFuncKey(kCodeNoSale), fk::nosale::kNonAddFirst) && !NonAddEntered(ctx)) {
    Discard(ctx, track, number);
    return kErrNonAddNumberRequired;
  }
  // A check too small for the sale is not left behind in the store.
  if (SoftChecks() && SaleLines(ctx) > LinesPerCheck()) {
    Discard(ctx, track, number);
    return kErrBufferFull;
  }
  const bool table_map = ev->swSubCode == kSubCodeTableMap;
  // The balance line goes in first: its refusal leaves the sale list as it was.
  if (!table_map && !SoftChecks()) {
    const itemz_rec line = PbalLine(0);
    if (int rc = InsertItem(ctx, &line); rc < 0) {
      Discard(ctx, track, number);
      return rc;
    }
  }
  TakeOffSaleList(ctx);
  ClockRead(&h->xOpened);
  MakeCheck2UBCD(ctx->aubCheckNo, number);
  h->uwEmployee = uint16_t(ctx->swEmpNo);
  if (table_map) {
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 1;
    DispChkTitle(ctx, h, ev->swCode);
    ctx->ubState = ctx->ubPreState = ST_START;
    MarkLines(ctx);
  } else {
    if (ctx->ubClkChkOpen && ctx->pubClk) {
      const check_head* parked = Head(ctx->pubClk);
      h->uwLines = uint16_t(h->uwLines + parked->uwLines);
      h->slTotal += parked->slTotal;
    }
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 1;
    if (NonAddEntered(ctx)) h->ubFlags |= kChkFlagNonAdd;
    DispChkTitle(ctx, h, ev->swCode);
    ctx->ubState = ctx->ubPreState = ST_START;
    MarkLines(ctx);
    ChkTrkOpts(ctx, track, 1);
  }
  RecordHeldKitchen(ctx);
  return 0;
}

// An existing number keyed on a key that opens by number: recall it.
int OpenExisting(remote_global* ctx, key_event* ev, int track) {
  if (ev->swCode >= kCodeNew1 && ev->swCode < kCodeNew1 + 4) return kErrCheckOpenedNoData;
  if (ev->swSubCode == kSubCodeTableMap) return kErrDuplicate;
  check_head* h = Head(ctx->pubPbal);
  if (int rc = Op(ctx, track, kChkOpOpen, ctx->pubPbal); rc < 0) return rc == kErrOffLine ? rc : kErrCheckTracking;
  if (int rc = AccessRule(ctx, track, h); rc < 0) return rc;
  const bool own_table = !IsZero(ctx->aubTableNo, 2);
  if (!FkOn(RecallKey(track), fk::recall::kMultiple) && own_table && !IsZero(h->aubTable, 2) &&
      std::memcmp(h->aubTable, ctx->aubTableNo, 2) != 0)
    return ReleaseCheckWith(ctx, track, h->aubNumber, kErrBadTableNumber);
  if (int rc = LoadCheck(ctx, track, false, true, ev->swCode); rc < 0) return rc;
  if (OptTime(track::kWaitingTimeForOrder, track::kWaitingTimeRange) != 0) ClockRead(&h->xOpened);
  const int64_t deposits = int64_t(h->aslDeposit[0]) + h->aslDeposit[1] + h->aslDeposit[2];
  const int32_t deposit = int32_t(std::clamp<int64_t>(deposits, INT32_MIN, INT32_MAX));
  if (deposit != 0) {
    char title[kDescriptorSize] = {}, label[kDescriptorSize] = {}, amount[48] = {}, text[kDescriptorSize + 56];
    GetDescriptors(kTblDispMsg, kDispNotification, title);
    GetDescriptors(kTblDesc, kDescDeposit, label);
    MakeAmtSym(deposit, amount, sizeof amount, 0, kDecSystem);
    std::snprintf(text, sizeof text, "%s : %s", label, amount);
    DspMessageBox(ctx, title, text, 0);
  }
  return 0;
}

int OpenByNumber(remote_global* ctx, key_event* ev, int track, const KeyedNumber& k, bool automatic) {
  if (k.digits > 10) return kErrWrongValue;
  if (k.length != 0 && !automatic && k.digits != k.length) return kErrWrongValue;
  if (!automatic && IsZero(k.number, 5)) return kErrWrongValue;
  if (ctx->ubChkOpen1) return kErrCheckTracking;
  uint8_t* buf = ctx->pubPbal;
  std::memset(buf, 0, kCheckHeadSize);
  check_head* h = Head(buf);
  if (automatic) {
    h->aubNumber[0] = kChkMarkNext;
  } else {
    std::memcpy(h->aubNumber, k.number, 5);
  }
  std::memcpy(h->aubTable, ctx->aubTableNo, 2);
  h->uwEmployee = uint16_t(ctx->swEmpNo);
  if (!automatic && HeldByOrders(ctx, k.number)) return kErrUsing;
  const int rc = Op(ctx, track, kChkOpCreate, buf);
  if (rc == 0) return TakeNewCheck(ctx, ev, track);
  if (rc == kErrDuplicate) return OpenExisting(ctx, ev, track);
  return rc < 0 ? rc : kErrCheckTracking;
}

// Whether the check key opens the check of the table touched last on the
// table map: its track and number.
bool MapTable(const remote_global* ctx, int track, const uint8_t number[5], table_mng* t) {
  if (!ctx->ubTblMngOpen || ReadTableMng(ctx->ubTblMngFloor, ctx->uwTblMngIdx, t) < 0 || !InUse(*t)) return false;
  return t->track == track + 1 && std::memcmp(t->table_no, number, 5) == 0;
}

// The check of a table touched on the table map carries that table's number
// (when it has none yet and the number fits the four digits of the field),
// as a check opened after the TABLE key does: the title, the receipt and the
// stored check show it.
void TakeMapTable(remote_global* ctx, const table_mng& t, int code) {
  if (!ctx->ubChkOpen1 || !IsZero(ctx->aubTableNo, 2) || ctx->pubPbal == nullptr || !IsZero(t.table_no, 3)) return;
  check_head* h = Head(ctx->pubPbal);
  if (!IsZero(h->aubTable, 2)) return;
  std::memcpy(ctx->aubTableNo, t.table_no + 3, 2);
  std::memcpy(h->aubTable, ctx->aubTableNo, 2);
  DispChkTitle(ctx, h, code);
}

int CheckKey(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  const bool check_key = (code >= kCodeRecall1 && code < kCodeRecall1 + 4) ||
                         (code >= kCodeNew1 && code < kCodeNew1 + 4) ||
                         (code >= kCodeStore1 && code < kCodeStore1 + 4);
  if (!check_key) return kErrSystemOption;
  const int track = GetChkIdx(code);
  if (!IsZero(ctx->aubTableNo, 2) && track != ctx->ubCheckTrack) return kErrSameTrackRequired;
  ctx->ubCheckTrack = uint8_t(track);
  if (OptBcdValue(smode::kCheckRegister[track]) == 0) {
    HintNoCheckMaster(ctx, code, track);
    return kErrSystemOption;
  }

  KeyedNumber k;
  if (int rc = MakeCheckAU(ev->acDigits, k.number); rc < 0) return rc;
  k.digits = int(strnlen(ev->acDigits, sizeof ev->acDigits));
  // Only RECALL CHK keys carry these options: the same bytes of a STORE CHK
  // key hold its tax exemptions and hard-check printer.
  const bool recall_key = code >= kCodeRecall1 && code < kCodeRecall1 + 4;
  const func_key key = recall_key ? ReadFuncKey(code) : func_key{};
  k.length = FkBcd(key, fk::recall::kLength);

  const bool assigned = FkOn(key, fk::recall::kAssigned);
  const bool auto_mgmt = FkOn(key, fk::recall::kAutoManagement);
  bool recall = false, automatic = false;
  if (assigned) {
    recall = k.digits > 0;
    automatic = k.digits == 0;
  } else if (ev->swSubCode == kSubCodeTableMap && k.digits > 0) {
    recall = true;
  }
  if (auto_mgmt) {
    if (ctx->ubState >= ST_START) return kErrGeneral;
    recall = true;
  }
  // The map's table goes with the check its key opens, and with no other;
  // a check already open keeps the table it has.
  const bool opening = !ctx->ubChkOpen1;
  table_mng t{};
  const bool map_table = opening && MapTable(ctx, track, k.number, &t);
  if (opening && !map_table) ctx->ubTblMngOpen = 0;
  const int rc = recall ? RecallCheck(ctx, ev, track, k, auto_mgmt) : OpenByNumber(ctx, ev, track, k, automatic);
  if (rc != 0) {
    if (opening && !ctx->ubChkOpen1) ctx->ubTblMngOpen = 0;
  } else if (map_table) {
    TakeMapTable(ctx, t, code);
  }
  return rc;
}

// The title and pole texts of a check.
struct TitleTexts {
  char pole1[kTitleLen + 1];
  char pole2[kTitleLen + 1];
  char title[kTitleLen + 1];
};

void EmployeeName(int employee, char out[13]) {
  std::memset(out, 0, 13);
  cashier_rec rec{};
  if (employee > 0 && GetFileRec(F_CASHIER, uint16_t(employee - 1), 1, &rec) >= 0)
    std::memcpy(out, rec.acName, sizeof rec.acName);
}

void Digits(const uint8_t* bcd, int bytes, char* out) {
  uint8_t number[5] = {};
  std::memcpy(number + 5 - bytes, bcd, size_t(bytes));
  MakeCheckNo(number, out);
}

void BuildTitle(remote_global* ctx, const check_head* head, TitleTexts* t) {
  char number[16] = {}, table[8] = {}, name[13] = {};
  const uint8_t* no = head ? head->aubNumber : ctx->aubCheckNo;
  MakeCheckNo(no, number);
  const uint8_t* tbl = head ? head->aubTable : ctx->aubTableNo;
  if (!IsZero(tbl, 2)) Digits(tbl, 2, table);
  if (head && head->uwEmployee) {
    EmployeeName(head->uwEmployee, name);
  } else {
    std::memcpy(name, ctx->acEmpName, sizeof ctx->acEmpName);
  }
  std::snprintf(t->pole1, sizeof t->pole1, "#%s", number);
  char total_label[kSysDescLen + 1] = {}, digits[24], amount[40] = {};
  GetSysDesc(total_label, kDispTotal, 1);
  std::snprintf(digits, sizeof digits, "%ld", long(GetTotal(ctx, TransTaxBlk(ctx), 0)));
  // The space goes in front after the point is placed: PutDecimal counts it as a digit.
  amount[0] = ' ';
  PutDecimal(digits, amount + 1, sizeof amount - 1, kDecSystem);
  char pole2[64];
  std::snprintf(pole2, sizeof pole2, "%-6.6s%*s", total_label, 8, amount);
  CopyCut(t->pole2, sizeof t->pole2, pole2);
  const int guests = head ? head->uwGuests : ctx->uwGuests;
  char title[96];
  std::snprintf(title, sizeof title, "CHK#%*s/TBL#%*s/GST#%4d/%s", 10, number, 2, table, guests, name);
  std::snprintf(t->title, sizeof t->title, "%-*.*s", kTitleLen, kTitleLen, title);
}

// Sets the request of list page `start`; 0 and the entry count, or the
// store's error.
int RequestPage(remote_global* ctx, int kind, int track, uint32_t arg, int start, uint8_t* buf) {
  std::memset(buf, 0, kCheckHeadSize);
  check_head* h = Head(buf);
  h->uwPrintedLines = kPage;
  h->uwSlipLine = uint16_t(start);
  switch (kind) {
    case 2: case 6: {
      h->aubNumber[0] = kChkListTable;
      const uint32_t table = arg % 10000;
      h->aubTable[0] = ToBcdByte(int(table / 100));
      h->aubTable[1] = ToBcdByte(int(table % 100));
      break;
    }
    case 1: h->aubNumber[0] = kChkListHeld; break;
    case 0: h->aubNumber[0] = kChkListAll; break;
    default: break;
  }
  // Always the signed-on employee (kind 3: the list's employee): the
  // held-items and own-checks lists are his own whatever checks he may use,
  // and the table list asks the store to judge his authority, which an
  // employee 0 would not have.
  h->uwEmployee = uint16_t(kind == 3 ? arg & 0xFFFF : uint32_t(ctx->swEmpNo));
  const int rc = Op(ctx, track, kChkOpList, buf);
  if (rc < 0) return rc;
  return std::min<int>(h->ubCount, kPage);
}

void ListHeading(int kind, int track, int code, char* out) {
  const bool delivery = OptBcdValue(smode::kDeliveryTrack) == track + 1 && code == kCodeDeliveryList;
  const char* text = delivery ? "DOCKET#    CHECK#       NAME   ORDER  PARK  STATUS"
                     : kind == 1 ? "TABLE#    CHECK# GUEST#  TIME      #HELD ITEM"
                                 : "TABLE#    CHECK# GUEST#     SERVER  TIME   BALANCE";
  std::strcpy(out, text);
  out[6] = '(';
  out[7] = char('1' + track);
  out[8] = ')';
}

// The chosen check of a list.
int ChooseEntry(remote_global* ctx, int kind, int track, uint32_t arg, const uint8_t number[5], int code) {
  if (HeldByOrders(ctx, number)) return kErrUsing;
  if (kind == 3) {
    uint8_t req[kCheckHeadSize] = {};
    std::memcpy(Head(req)->aubNumber, number, 5);
    Head(req)->aubTable[0] = kChkReleaseEmployee;
    Head(req)->uwEmployee = uint16_t(arg >> 16);
    return Op(ctx, track, kChkOpStore, req);
  }
  uint8_t* buf = ctx->pubPbal;
  std::memset(buf, 0, kCheckHeadSize);
  check_head* h = Head(buf);
  std::memcpy(h->aubNumber, number, 5);
  h->uwEmployee = uint16_t(ctx->swEmpNo);
  if (int rc = Op(ctx, track, kChkOpOpen, buf); rc < 0) return rc;
  // A TABLE key's check is judged before it is loaded too: a refused check
  // never mixes its lines into the sale the key was pressed in.
  const bool table_key = (kind == 2 || kind == 6) && code >= kCodeTable1 && code < kCodeTable1 + 4;
  if (kind == 0 || kind == 4 || table_key) {
    if (int rc = AccessRule(ctx, track, h); rc < 0) {
      if (table_key) return rc;
      DispRegErr(ctx, rc);
      return kListClosed;
    }
  }
  if (kind == 1) {
    for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz})
      if (t) t->count = t->computed = 0;
  }
  if (OptBcdValue(smode::kDeliveryTrack) == track + 1) {
    delivery_rec rec{};
    int rc = DeliveryTableProc(0, number, reinterpret_cast<uint8_t*>(&rec));
    if (rc >= 0) {
      xDelivery = rec;
      rc = ShowDelivery(ctx);
      ctx->ubDeliveryShown = rc >= 0 ? 1 : 0;
    }
    if (rc < 0) return ReleaseCheckWith(ctx, track, number, rc);
  }
  if (int rc = LoadCheck(ctx, track, true, kind != 2, code); rc < 0) return rc;
  std::memcpy(ctx->aubTableNo, h->aubTable, 2);
  return 0;
}

void SetState(uint8_t* field, uint8_t state) { *field = uint8_t((*field & ~kTblStateMask) | state); }

}  // namespace

int ReleaseCheck(remote_global* ctx, int track, const uint8_t number[5]) {
  uint8_t req[kCheckHeadSize] = {};
  std::memcpy(Head(req)->aubNumber, number, 5);
  Head(req)->aubTable[0] = kChkRelease;
  const int rc = Op(ctx, track, kChkOpStore, req);
  return rc < 0 ? rc : 0;
}
int ReleaseCheckWith(remote_global* ctx, int track, const uint8_t number[5], int err) {
  const int rc = ReleaseCheck(ctx, track, number);
  return rc < 0 ? rc : err;
}

void DropSale(remote_global* ctx) {
  if (ctx->xTransOpt.ubFlags & kTransOptCombined) {
    CloseCombineChks(ctx, 0);
    PrnFailedChecks(ctx, 0);
  } else if (ctx->ubChkOpen1 && !IsZero(ctx->aubCheckNo, 5)) {
    if (int rc = ReleaseCheck(ctx, std::min<int>(ctx->ubCheckTrack, 3), ctx->aubCheckNo); rc < 0) DispRegErr(ctx, rc);
  }
  EmptyItemTables(ctx);
  for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
    if (t == nullptr) continue;
    t->printed = t->resume = 0;
    t->insert = kInsertAppended;
  }
  InitCheckVars(ctx);
  key_event none{};
  ClrRegVariables(ctx, 1, &none);
  ctx->uwFirstOpen = ctx->uwRegStart = 0;
  if (ctx->ubSplitCnt != 0) ClrSplitPay(ctx);
  ctx->ubState = ctx->ubPreState = ST_READY;
  ctx->ubSaleEnd = 0;
}

int ChkFuncPbal(remote_global* ctx, key_event* ev) {
  if (ctx->ubChkOpen2) return kErrWrongSequence;
  uint32_t halo = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &halo, 2); rc < 0) return rc;
  ctx->ubSeatState &= uint8_t(~kSeatRequired);
  if (ev->swCode == kCodePbal) return PrevBalance(ctx, ev);
  return CheckKey(ctx, ev);
}

int ChkFuncListChk(remote_global* ctx, key_event* ev) {
  if (FkOn(ReadFuncKey(ev->swCode), fk::kManagerRequired) && !IsManager(ctx, IsOrdContext(ctx) ? 0 : 1)) return kErrManagerRequired;
  const int track = GetChkIdx(ev->swCode);
  const int rc = GetMCheck(ctx, 0, F_CHK_TBL1 + track, ev->swCode, 0);
  if (rc == kListClosed) return 0;
  ctx->ubCheckTrack = uint8_t(track);
  return rc;
}

int GetMCheck(remote_global* ctx, int kind, int file, int code, uint32_t arg) {
  if (file < F_CHK_TBL1 || file >= F_CHK_TBL1 + 4) return kErrRangeOver;
  const int track = file - F_CHK_TBL1;
  uint8_t* buf = ctx->pubPbal;
  int start = 0;
  int count = RequestPage(ctx, kind, track, arg, start, buf);
  if (count <= 0) return kErrNoData;

  uint8_t numbers[kPage * 5] = {};
  char lines[kPage * kListLine] = {};
  auto take_page = [&] {
    int n = 0;
    MakeChkMenu(buf, kind, track, numbers, &n, lines, code);
    return n;
  };
  if (kind == 2 && count == 1) {
    take_page();
    return ChooseEntry(ctx, kind, track, arg, numbers, code);
  }
  char heading[64];
  ListHeading(kind, track, code, heading);
  const alloc_para* a = MemAllocRec();
  const long limit = a ? std::max<long>(1, long(a->aulTrackChecks[track])) : 1;
  long idle = 0;
  count = take_page();
  for (;;) {
    if (count <= 0) {
      // The page went away under the list (another terminal): step back.
      if (++idle > limit) return kErrNoData;
      if (start >= kPage) start -= kPage;
      count = RequestPage(ctx, kind, track, arg, start, buf);
      if (count > 0) count = take_page();
      continue;
    }
    idle = 0;
    const char* shown[kPage] = {};
    for (int i = 0; i < count; ++i) shown[i] = lines + i * kListLine;
    // The handheld context has no screen: its list is closed at once.
    const int answer = IsOrdContext(ctx) ? -1 : ShowListCheck(heading, shown);
    if (answer < 0) {
      ctx->ubState = ctx->ubPreState = ST_READY;
      return kListClosed;
    }
    if (answer >= 1 && answer <= count) {
      uint8_t number[5];
      std::memcpy(number, numbers + (answer - 1) * 5, 5);
      return ChooseEntry(ctx, kind, track, arg, number, code);
    }
    int step = 0;
    if (answer == kListNext && count == kPage) step = kPage;
    if (answer == kListPrev && start >= kPage) step = -kPage;
    if (step == 0) continue;
    int n = RequestPage(ctx, kind, track, arg, start + step, buf);
    if (n > 0) {
      start += step;
    } else {
      n = RequestPage(ctx, kind, track, arg, start, buf);
    }
    count = n > 0 ? take_page() : 0;
  }
}

int MakeChkMenu(const uint8_t* answer, int mode, int track, uint8_t* numbers, int* count, char* lines, int code) {
  const int n = std::min<int>(answer[0], kPage);
  for (int i = 0; i < n; ++i) {
    const uint8_t* entry = answer + i * kChkListEntrySize;
    GetChkStr(entry, mode, lines + (*count) * kListLine, track, code);
    std::memcpy(numbers + (*count) * 5, entry + offsetof(check_head, aubNumber), 5);
    ++*count;
  }
  return n;
}

void GetChkStr(const uint8_t* entry, int mode, char* line, int track, int code) {
  check_head h{};
  std::memcpy(&h, entry, kChkListEntrySize);
  char number[16] = {}, table[8] = {};
  MakeCheckNo(h.aubNumber, number);
  if (!IsZero(h.aubTable, 2)) Digits(h.aubTable, 2, table);
  const int hour = h.xOpened.hour, minute = h.xOpened.minute;
  char text[128];
  if (OptBcdValue(smode::kDeliveryTrack) == track + 1 && code == kCodeDeliveryList) {
    delivery_rec rec{};
    // A list line never asks to add an account.
    if (FindDelivery(h.aubNumber, reinterpret_cast<uint8_t*>(&rec)) < 0) rec = delivery_rec{};
    char name[13] = {}, order[6] = "99:99";
    std::memcpy(name, rec.acSurname, 12);
    if (!IsZero(reinterpret_cast<const uint8_t*>(rec.acParkTime), 4))
      std::snprintf(order, sizeof order, "%.2s:%.2s", rec.acParkTime, rec.acParkTime + 2);
    std::snprintf(text, sizeof text, "%06ld %*s %*s  %02d:%02d %s %s", long(rec.ulDocket % 1000000), 11, number, 12,
                  name, hour, minute, order, (rec.ubOrderState & (kOrderParked | kOrderDue)) ? "PARKED" : "SERVED");
  } else if (mode == 1) {
    std::snprintf(text, sizeof text, "%*s %*s  %4d  %02d:%02d         %5d", 4, table, 11, number, h.uwGuests, hour,
                  minute, h.uwHeldItems);
  } else {
    char name[13] = {}, digits[24], total[40] = {};
    EmployeeName(h.uwEmployee, name);
    std::snprintf(digits, sizeof digits, "%ld", long(h.slTotal));
    PutDecimal(digits, total, sizeof total, kDecSystem);
    std::snprintf(text, sizeof text, "%*s%*s   %4d %*s %02d:%02d %8s", 4, table, 11, number, h.uwGuests, 12, name,
                  hour, minute, total);
  }
  CopyCut(line, kListLine, text);
}

namespace {

// The check state of a table record from the answer of an exists query
// (rc and the header it left in req).
int TableStatus(int rc, const uint8_t* req, uint8_t* table_rec, check_head* head, int employee) {
  if (rc < 0 && rc != kErrDuplicate && rc != kErrUsing) return rc;
  const check_head* h = reinterpret_cast<const check_head*>(req);
  // Held here the query answers -15 or -74; a master elsewhere answers the
  // query itself, with the not-in-file mark when there is no such check.
  const bool found = rc == kErrDuplicate || rc == kErrUsing || (rc >= 0 && h->aubTable[0] != kChkNotInFile);
  if (head) std::memcpy(head, req, kCheckHeadSize);
  int state = 0;
  if (table_rec) {
    uint8_t* status = table_rec + kTblStatus;
    const bool reserved = *status & kTblReserved;
    if (!found) {
      std::memset(table_rec + kTblGuests, 0, 8);  // guests, the spare word and the amount
      SetState(status, 0);
      if (!reserved) std::memset(table_rec + kTblTime, 0, sizeof(date_time));
    } else {
      if ((*status & kTblStateMask) != 2) SetState(status, 1);
      std::memcpy(table_rec + kTblGuests, &h->uwGuests, 2);
      std::memcpy(table_rec + kTblAmount, &h->slTotal, 4);
      if (!reserved) std::memcpy(table_rec + kTblTime, &h->xOpened, sizeof(date_time));
    }
    state = *status & kTblStateMask;
  } else {
    state = found ? 1 : 0;
  }
  const int owner = found ? h->uwEmployee : 0;
  if (employee != 0 && employee != owner) return kErrNotOwner;
  return state;
}

}  // namespace

int GetCheckStatus(remote_global* ctx, const uint8_t number[5], int track, uint8_t* table_rec, check_head* head,
                   int employee) {
  if (track < 1 || track > 4) return kErrRangeOver;
  uint8_t req[kCheckHeadSize] = {};
  std::memcpy(Head(req)->aubNumber, number, 5);
  const int rc = MngCheck(ctx, F_CHK_TBL1 + track - 1, kCodeRecall1 + track - 1, kChkOpExists, req);
  return TableStatus(rc, req, table_rec, head, employee);
}

int PrepareTableKey(remote_global* ctx, int floor, int slot, key_event* key) {
  table_mng t{};
  if (ReadTableMng(floor, slot, &t) < 0 || !InUse(t) || IsPicture(t) || t.track < 1 || t.track > 4) return kErrRangeOver;
  ctx->ubTblMngFloor = uint8_t(floor);
  ctx->uwTblMngIdx = uint16_t(slot);
  ctx->ubTblMngOpen = 1;
  *key = key_event{};
  key->swCode = int16_t(kCodeRecall1 + t.track - 1);
  MakeCheckNo(t.table_no, key->acDigits);
  return 0;
}

int GetDspMyChk(remote_global* ctx, int track, int floor, uint8_t* records, int employee, uint8_t* extra) {
  if (track < 1 || track > 4) return kErrRangeOver;
  if (floor < 0 || floor >= kFloors) return kErrRangeOver;
  int result = 0;
  for (int slot = 0; slot < kFloorSlots; ++slot) {
    uint8_t* rec = records + size_t(slot) * kTableMngSize;
    table_mng t{};
    if (int rc = ReadTableMng(floor, slot, &t); rc < 0) return rc;
    std::memcpy(rec, &t, kTableMngSize);
    if (!InUse(t) || t.track != track) continue;
    uint8_t req[kCheckHeadSize] = {};
    std::memcpy(Head(req)->aubNumber, t.table_no, 5);
    // This terminal's own check file, whoever is its master now.
    const int rc = CheckHandle(ctx, F_CHK_TBL1 + track - 1, kCodeRecall1 + track - 1, GetRegNum(), kChkOpExists,
                               req, 0, 0, 0);
    result = TableStatus(rc, req, rec, nullptr, employee);
    if (extra != nullptr) std::memcpy(extra + size_t(slot) * 8, req, 8);
  }
  return result;
}

void DispChkTitle(remote_global* ctx, const check_head* head, int code) {
  const int track = CheckCodeTrack(code, ctx->ubCheckTrack);
  if (FkOn(RecallKey(track), fk::recall::kAutoManagement) &&
      FkOn(ReadFuncKey(kCodeStore1 + track), fk::storechk::kAutoManagement))
    return;
  char title[kTitleLen + 1];
  GetChkDspTitle(ctx, head, title);
  if (!ctx->ubChkTitleShown) {
    ++ctx->ubListFirstLine;
    ctx->ubChkTitleShown = 1;
  }
  DisplayRegString(ctx, 1, ctx->ubListFirstLine, title, 0);  // sale-list lines count from 1 here
}

void GetChkDspTitle(remote_global* ctx, const check_head* head, char* text) {
  TitleTexts t{};
  BuildTitle(ctx, head, &t);
  DispPole(ctx, kPoleCheckNo, t.pole1, nullptr);
  DispPole(ctx, kPoleCheckTotal, t.pole2, nullptr);
  std::memcpy(text, t.title, kTitleLen + 1);
}

void ChkTrkOpts(remote_global* ctx, int track, int is_new) {
  const func_key key = RecallKey(track);
  if (FkOn(key, fk::recall::kEnforceSeat)) ctx->ubSeatState |= kSeatRequired;
  if (!is_new) return;
  if (FkOn(key, fk::recall::kTableRequired)) ctx->xTransOpt.ubFlags |= kTransOptTableReq;
  if (FkOn(key, fk::recall::kGuestRequired)) ctx->xTransOpt.ubFlags |= kTransOptGuestReq;
}


#include "engine/checks/add_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/checkfile/check_number.h"
#include "engine/checks/check_lines.h"
#include "engine/checks/check_open.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/setup_hint.h"
#include "engine/core/reg_checks.h"
#include "engine/sale/amount_due.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/plu_reg.h"
#include "engine/sale/tax.h"
#include "platform/clock.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/text_fmt.h"

namespace {

constexpr int kListNext = 88888, kListPrev = 99999;  // list answers: next and previous page
constexpr int kListLineLen = 60;                     // a line of MakeChkMenu
constexpr int kFcAddCheck = 13, kFcRecall1 = 197, kFcStore1 = 214, kFcTable1 = 219;
constexpr uint8_t kCombineOwn = 0x08;  // permission byte 2: combine one's own checks
constexpr uint8_t kCombineAny = 0x20;  // permission byte 2: combine any check
// Display texts of the heading and the new-check box.
constexpr int kTxtTbl = 24, kTxtGst = 25, kTxtEmpl = 26, kTxtTime = 14, kTxtBalance = 180, kTxtCheckNo = 181,
              kTxtNotification = 208;

bool InRange(int code, int first) { return code >= first && code < first + 4; }
bool IsZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}
check_head* Head(remote_global* ctx) { return reinterpret_cast<check_head*>(ctx->pubPbal); }

// Writes `text` into `line` at `col`, at most `width` characters.
void Put(char* line, int col, const char* text, int width) {
  const size_t n = std::min(std::strlen(text), size_t(width));
  std::memcpy(line + col, text, n);
}
void PutRight(char* line, int col, const char* text, int width) {
  const size_t len = std::strlen(text);
  const size_t n = std::min(len, size_t(width));
  std::memcpy(line + col + (width - int(n)), text + (len - n), n);
}
std::string Disp(int n) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, n, text);
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Appends a line to the sale list. The list is not redrawn while checks are
// added, so the line counts as drawn: clearing the promotion lines keeps it.
void Show(remote_global* ctx, const char* text) {
  MngDisplayRegString(ctx, -1, text, 0);
  ctx->uwLastRedrawCnt = uint16_t(std::max(GetItemCount(ctx), 0));
}

void Heading(remote_global* ctx) {
  char name[kDescriptorSize] = {};
  const func_key key = ReadFuncKey(kFcAddCheck);
  MakeStringNull(key.acName, kFuncNameLen, name, sizeof name, 1);
  Show(ctx, name);
  char line[kAddcLineLen + 1];
  std::memset(line, ' ', kAddcLineLen);
  line[kAddcLineLen] = '\0';
  Put(line, 0, Disp(kTxtTbl).c_str(), 3);
  Put(line, 4, Disp(kTxtCheckNo).c_str(), 10);
  Put(line, 15, Disp(kTxtGst).c_str(), 3);
  Put(line, 19, Disp(kTxtEmpl).c_str(), 5);
  Put(line, 24, Disp(kTxtTime).c_str(), 5);
  Put(line, 30, Disp(kTxtBalance).c_str(), 10);
  Show(ctx, line);
}

// The add-check employee may combine the check: 0, or -62.
int Authority(remote_global* ctx, const check_head* h) {
  cashier_rec emp{};
  if (ctx->swAddcEmpNo <= 0 || GetFileRec(F_CASHIER, uint16_t(ctx->swAddcEmpNo - 1), 1, &emp) != 1) return kErrWrongEmployee;
  const int level = (emp.ubAuthLevel >> 4) * 10 + (emp.ubAuthLevel & 0x0F);
  uint8_t auth[kAuthRecSize] = {};
  if (level == 0 || GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, auth) != 1) return kErrWrongEmployee;
  const uint8_t perm = auth[kAuthPermBase + 2];
  if (perm & kCombineAny) return 0;
  if ((perm & kCombineOwn) && h->uwEmployee == uint16_t(ctx->swAddcEmpNo)) return 0;
  return kErrWrongEmployee;
}

// A check number that is not on its master yet: created for the add-check
// employee and opened. 0 or an error; the hold is released on failure.
int CreateCheck(remote_global* ctx, int track, const uint8_t number[5]) {
  const int file = F_CHK_TBL1 + track, code = kFcRecall1 + track;
  check_head* h = Head(ctx);
  std::memset(ctx->pubPbal, 0, kCheckHeadSize);
  std::memcpy(h->aubNumber, number, 5);
  h->uwEmployee = uint16_t(ctx->swAddcEmpNo);
  if (int rc = MngCheck(ctx, file, code, kChkOpCreate, ctx->pubPbal); rc != 0) return rc < 0 ? rc : kErrCheckTracking;
  ClockRead(&h->xOpened);
  h->uwEmployee = uint16_t(ctx->swAddcEmpNo);
  int rc = MngCheck(ctx, file, code, kChkOpStore, ctx->pubPbal);
  if (rc >= 0) rc = MngCheck(ctx, file, code, kChkOpOpen, ctx->pubPbal);
  if (rc < 0) return ReleaseCheckWith(ctx, track, number, rc);
  std::memcpy(ctx->aubCheckNo, number, 5);
  char text[64] = {};
  ErrorText(ctx, kErrNewCheckOpened, text, sizeof text);
  DspMessageBox(ctx, Disp(kTxtNotification).c_str(), text, 0);
  return 0;
}

// Opens check `number` for adding: 1 when it was just created, 0 when it
// was stored already, or an error.
int OpenForAdding(remote_global* ctx, int track, const uint8_t number[5]) {
  std::memset(ctx->pubPbal, 0, kCheckHeadSize);
  check_head* h = Head(ctx);
  std::memcpy(h->aubNumber, number, 5);
  h->uwEmployee = uint16_t(ctx->swAddcEmpNo);
  const int rc = MngCheck(ctx, F_CHK_TBL1 + track, kFcRecall1 + track, kChkOpOpen, ctx->pubPbal);
  if (rc >= 0) return 0;
  if (rc == kErrOffLine) return rc;
  if (rc != kErrNoCheckNumber) return kErrCheckTracking;
  if (int e = CreateCheck(ctx, track, number); e < 0) return e;
  return 1;
}

// One page of the checks of a table from `start` on: the number of entries
// (0 none), or -47 when the master cannot be reached.
int TablePage(remote_global* ctx, int track, int32_t table, int start, uint8_t* req) {
  std::memset(req, 0, kCheckHeadSize);
  check_head* h = reinterpret_cast<check_head*>(req);
  h->aubNumber[0] = kChkListTable;
  h->aubTable[0] = uint8_t((table / 1000 % 10) << 4 | (table / 100 % 10));
  h->aubTable[1] = uint8_t((table / 10 % 10) << 4 | (table % 10));
  h->uwPrintedLines = kChkListMaxEntries;
  h->uwSlipLine = uint16_t(start);
  h->uwEmployee = uint16_t(ctx->swAddcEmpNo);
  if (int rc = MngCheck(ctx, F_CHK_TBL1 + track, kFcRecall1 + track, kChkOpList, req); rc < 0)
    return rc == kErrOffLine ? rc : 0;
  return std::min<int>(h->ubCount, kChkListMaxEntries);
}

// The check number of a table: the only check of it, or the one the
// operator picks from its paged list. 0, -37 when the table has none, -1
// when the list was closed.
int ChooseTableCheck(remote_global* ctx, int track, int code, int32_t table, uint8_t number[5]) {
  uint8_t req[kCheckHeadSize];
  int start = 0;
  int count = TablePage(ctx, track, table, start, req);
  if (count < 0) return count;
  if (count == 0) return kErrNoData;
  char heading[64];
  std::snprintf(heading, sizeof heading, "TABLE#(%d) CHECK# GUEST#     SERVER  TIME   BALANCE", track + 1);
  for (;;) {
    uint8_t numbers[kChkListMaxEntries * 5] = {};
    char lines[kChkListMaxEntries * kListLineLen] = {};
    int n = 0;
    MakeChkMenu(req, 2, track, numbers, &n, lines, code);
    if (n == 0) return kErrNoData;
    if (n == 1 && start == 0 && count == 1) {
      std::memcpy(number, numbers, 5);
      return 0;
    }
    const char* shown[kChkListMaxEntries] = {};
    for (int i = 0; i < n; ++i) shown[i] = lines + i * kListLineLen;
    const int pick = ShowListCheck(heading, shown);
    if (pick >= 1 && pick <= n) {
      std::memcpy(number, numbers + (pick - 1) * 5, 5);
      return 0;
    }
    int step = 0;
    if (pick == kListNext && n == kChkListMaxEntries) step = kChkListMaxEntries;
    if (pick == kListPrev && start >= kChkListMaxEntries) step = -kChkListMaxEntries;
    if (pick != kListNext && pick != kListPrev) return kListClosed;
    if (step == 0) continue;
    // A page that went away meanwhile (another terminal): the list stays where it was.
    if (int next = TablePage(ctx, track, table, start + step, req); next > 0) {
      start += step;
      count = next;
    } else if (TablePage(ctx, track, table, start, req) <= 0) {
      return kErrNoData;
    }
  }
}

// -15 when the check is in the list, -5 when the list is full, else 0.
int ListRoom(const remote_global* ctx, const uint8_t number[5], int track) {
  bool room = false;
  for (const auto& slot : ctx->axCombChk) {
    if (std::memcmp(slot.aubNo, number, 5) == 0 && slot.ubTrack == track) return kErrDuplicate;
    room = room || IsZero(slot.aubNo, 5);
  }
  return room ? 0 : kErrBufferFull;
}

}  // namespace

int GetAddcIdx(remote_global* ctx, const uint8_t number[5], int track) {
  if (int rc = ListRoom(ctx, number, track); rc < 0) return rc;
  for (int i = 0; i < kAddcMaxChecks; ++i) {
    auto& slot = ctx->axCombChk[i];
    if (!IsZero(slot.aubNo, 5)) continue;
    std::memcpy(slot.aubNo, number, 5);
    slot.ubTrack = uint8_t(track);
    slot.ubFailed = 0;
    return i;
  }
  return kErrBufferFull;
}

int MakeAddcDspMsg(remote_global* ctx, char* line, const check_head* head, int32_t* balance) {
  std::memset(line, ' ', kAddcLineLen);
  line[kAddcLineLen] = '\0';
  cashier_rec owner{};
  if (head->uwEmployee != 0)
    if (int rc = GetFileRec(F_CASHIER, uint16_t(head->uwEmployee - 1), 1, &owner); rc < 0) return rc;

  tax_blk taxes;
  std::memcpy(&taxes, head->aubTaxBlk, sizeof taxes);
  tax_able sale{};
  CheckDonutCnt(ctx, taxes.axAble, &sale, TAX_REC_SALE);
  int32_t amounts[kTaxCount + 1] = {};
  if (int rc = GetTaxAmt(ctx, &sale, amounts, 0); rc < 0) return rc;
  const int64_t total = int64_t(sale.slTotal) + amounts[kTaxCount];
  if (total > INT32_MAX || total < INT32_MIN) return kErrRangeOver;
  *balance = int32_t(total);

  char text[48];
  const int table = (head->aubTable[0] >> 4) * 1000 + (head->aubTable[0] & 0x0F) * 100 +
                    (head->aubTable[1] >> 4) * 10 + (head->aubTable[1] & 0x0F);
  if (table != 0) {
    std::snprintf(text, sizeof text, "%d", table);
    PutRight(line, 0, text, 3);
  }
  MakeCheckNo(head->aubNumber, text);
  Put(line, 4, text, 10);
  std::snprintf(text, sizeof text, "%d", head->uwGuests);
  PutRight(line, 15, text, 3);
  char name[sizeof owner.acName + 1] = {};
  std::memcpy(name, owner.acName, sizeof owner.acName);
  Put(line, 18, name, 6);
  std::snprintf(text, sizeof text, "%02d:%02d", head->xOpened.hour % 100, head->xOpened.minute % 100);
  Put(line, 24, text, 5);
  MakeAmtSym(*balance, text, sizeof text, 0, kDecSystem);
  PutRight(line, 30, text, 10);
  for (int i = 0; i < kAddcLineLen; ++i)
    if (line[i] == '\0') line[i] = ' ';
  return 0;
}

namespace {

int AddcKey(remote_global* ctx, key_event* ev) {
  const int code = ev->swCode;
  const bool recall = InRange(code, kFcRecall1), table = InRange(code, kFcTable1), store = InRange(code, kFcStore1);
  const bool added = ctx->ubAddcFlags & kAddcAdded;
  // Key filter: ADD CHECK starts the adding, then RECALL and TABLE keys add
  // checks and a STORE key ends it once one was added.
  if (ctx->ubState == ST_ADDCHK) {
    if (!(recall || table || (store && added))) return kErrWrongSequence;
  } else if (!(code == kFcAddCheck || (store && added))) {
    return kErrWrongSequence;
  }
  if (ctx->ubAddcFlags & kAddcTip) return kErrWrongSequence;

  // The track and the keyed table or check number.
  const int track = table ? code - kFcTable1 : recall ? code - kFcRecall1 : store ? code - kFcStore1 : 0;
  int32_t table_no = 0;
  uint8_t number[5] = {};
  if (table) {
    uint8_t sizes[2] = {};
    if (int rc = ChkInput(ev, sizes, &table_no, 0); rc < 0) return rc;
    if (sizes[1] != 0 || sizes[0] < 1 || sizes[0] > 4 || ev->acDigits[0] == '0' || table_no <= 0) return kErrBadValue;
  } else if (recall || store) {
    if (std::strlen(ev->acDigits) > 10 || MakeCheckAU(ev->acDigits, number) < 0 || IsZero(number, 5)) return kErrWrongValue;
  }

  // ADD CHECK opens the adding for the signed-on employee.
  if (code == kFcAddCheck) {
    uint32_t preset = 0;
    if (int rc = ChkFuncStatus(ctx, kFcAddCheck, &preset, 1); rc < 0) return rc;
    ctx->ubDispOffTrans = 1;
    ctx->xTransOpt.ubFlags |= kTransOptCombined;
    ctx->auwAddcLines[0] = ctx->auwAddcLines[1] = 0;
    Heading(ctx);
    ctx->swAddcEmpNo = ctx->swEmpNo;
    std::memset(ctx->acAddcEmpName, 0, sizeof ctx->acAddcEmpName);
    std::memcpy(ctx->acAddcEmpName, ctx->acEmpName, sizeof ctx->acEmpName);
    ctx->ubAddcFlags |= kAddcEmpSet;
    ctx->ubState = ctx->ubPreState = ST_ADDCHK;
    return 0;
  }
  ctx->ubDispOffTrans = 1;

  // The track must be held on some register, and the adding employee set.
  if (OptBcdValue(smode::kCheckRegister[track]) == 0) {
    if (!added) ctx->ubState = ctx->ubPreState = ST_READY;
    HintNoCheckMaster(ctx, ev->swCode, track);
    return kErrSystemOption;
  }
  if (!(ctx->ubAddcFlags & kAddcEmpSet)) return kErrSignOnRequired;

  // What was paid on the checks added so far stays with the list.
  const int32_t paid_before = added ? Head(ctx)->slPrepaid : 0;

  // Open the check (a TABLE key: the table's check the operator picks).
  if (table) {
    const uint8_t state = ctx->ubState, pre = ctx->ubPreState;
    const int rc = ChooseTableCheck(ctx, track, code, table_no, number);
    ctx->ubState = state;
    ctx->ubPreState = pre;
    if (rc < 0) return rc;
  }
  // A check listed already is left as it is held; a full list opens nothing.
  if (int rc = ListRoom(ctx, number, track); rc < 0) return rc;
  // The handheld context's hold is this terminal's too: its check is neither opened nor released.
  const remote_global* ord = GetORDpxgp();
  if (ord && ord != ctx && ord->ubChkOpen1 && std::memcmp(ord->aubCheckNo, number, 5) == 0) return kErrUsing;
  const int opened = OpenForAdding(ctx, track, number);
  if (opened < 0) return opened;
  const bool created = opened == 1;
  check_head* h = Head(ctx);

  // Only an employee who may combine it.
  const int slot = GetAddcIdx(ctx, h->aubNumber, track);
  if (slot < 0) return ReleaseCheckWith(ctx, track, h->aubNumber, slot);
  if (int rc = Authority(ctx, h); rc < 0) {
    std::memset(&ctx->axCombChk[slot], 0, sizeof ctx->axCombChk[slot]);
    return ReleaseCheckWith(ctx, track, h->aubNumber, rc);
  }

  // The check's lines join the transaction.
  tax_blk taxes_before;
  std::memcpy(&taxes_before, TransTaxBlk(ctx), sizeof taxes_before);
  const int lines_before = ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;
  // The summary shows the check as stored: the load adds the sale's guests to it.
  check_head stored;
  std::memcpy(&stored, h, sizeof stored);
  char line[kAddcLineLen + 1];
  int32_t balance = 0;
  // A summary line that cannot be made refuses the check before its lines
  // change the sale; it is made again after the load, with the sale's pending counts.
  int rc = MakeAddcDspMsg(ctx, line, &stored, &balance);
  if (rc >= 0 && !created) {
    rc = RecallItemize(ctx, ctx->pubPbal, 1);
    if (rc >= 0) {
      const int loaded = (ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0) - lines_before;
      ctx->auwAddcLines[0] = uint16_t(ctx->auwAddcLines[0] + std::max(loaded, 0));
      ctx->auwAddcLines[1] = uint16_t(ctx->auwAddcLines[1] + h->uwLines);
    }
  }
  if (rc >= 0) rc = MakeAddcDspMsg(ctx, line, &stored, &balance);
  tax_able taxable{};
  if (rc >= 0) rc = GetTendAmount(ctx, TransTaxBlk(ctx), &taxable, 0);
  if (rc < 0) {
    std::memset(&ctx->axCombChk[slot], 0, sizeof ctx->axCombChk[slot]);
    std::memcpy(TransTaxBlk(ctx), &taxes_before, sizeof taxes_before);
    if (ctx->pxItemzTbl) ctx->pxItemzTbl->count = ctx->pxItemzTbl->computed = uint16_t(lines_before);
    return ReleaseCheckWith(ctx, track, h->aubNumber, rc);
  }
  ctx->xTransOpt.ubCombinedCnt = uint8_t(std::max<int>(ctx->xTransOpt.ubCombinedCnt, slot + 1));
  ctx->ubAddcFlags |= kAddcAdded;
  Show(ctx, line);
  ctx->ubState = ctx->ubPreState = ST_ADDCHK;
  std::memcpy(h->aubTaxBlk, TransTaxBlk(ctx), sizeof h->aubTaxBlk);
  h->slTotal = taxable.slTotal + TransTaxBlk(ctx)->aslTax[1][kTaxCount];
  h->slPrepaid += paid_before;
  ctx->slAddcPaid = h->slPrepaid;
  h->uwLines = ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;

  // The combined check is the open check, on this track.
  ctx->ubChkOpen1 = ctx->ubChkOpen2 = 1;
  ctx->ubCheckTrack = uint8_t(track);
  return 0;
}

}  // namespace

int RegFuncAddc(remote_global* ctx, key_event* ev) {
  // A refused check must not stay in the check buffer: the tender closes the
  // check held there and a STORE key stores into it, which is the check added last.
  uint8_t head[kCheckHeadSize];
  uint8_t number[sizeof ctx->aubCheckNo];
  if (ctx->pubPbal) std::memcpy(head, ctx->pubPbal, sizeof head);
  std::memcpy(number, ctx->aubCheckNo, sizeof number);
  const int rc = AddcKey(ctx, ev);
  if (rc < 0 && ctx->pubPbal && (ctx->ubAddcFlags & kAddcAdded)) {
    std::memcpy(ctx->pubPbal, head, sizeof head);
    std::memcpy(ctx->aubCheckNo, number, sizeof number);
  }
  // A refused check leaves the checks listed so far as they are: the error
  // is shown here, so that the dispatcher's reset does not give them back.
  // A handheld's transfer is refused whole instead: its order is dropped and
  // the checks go back.
  if (rc >= 0 || rc == kErrSilent || ctx->ubState != ST_ADDCHK || IsOrdContext(ctx)) return rc;
  if (rc != kListClosed) DispRegErr(ctx, rc);
  return kErrSilent;
}

/*
 * Signs employees on and off and keeps the sale of each one apart when clerk interrupt is on.
 * RegFuncClerk turns a keyed number, code, card, Dallas key or fingerprint into an employee
 * number, stores whatever the current employee has open, signs that employee off and then signs
 * the new one on. With clerk interrupt, an unfinished sale is kept as a check on a master register
 * and recalled at the employee's next sign-on. The context's swEmpNo, aubAuth, aubEmpRec and
 * ubClkChkOpen carry the state between these steps, so a store has to succeed before the sign-off
 * clears them.
 */
#include "devices/card_reader.h"
#include "devices/pole_display.h"
#include "engine/checkfile/open_check.h"
#include "engine/checks/check_lines.h"
#include "engine/checks/check_service.h"
#include "engine/checks/check_split.h"
#include "engine/keys/employee.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devices/clock_date.h"
#include "devices/device_layer.h"
#include "engine/checkfile/check_store.h"
#include "engine/core/authority.h"
#include "engine/core/engine_state.h"
#include "engine/core/func_list_stack.h"
#include "engine/core/trace.h"
#include "engine/kitchen/kitchen.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/itemizer.h"
#include "engine/sale/levels.h"
#include "engine/sale/mix_match.h"
#include "engine/sale/print_marks.h"
#include "engine/sale/sale.h"
#include "engine/sale/tax.h"
#include "engine/tender/receipt.h"
#include "engine/tender/receipt_items.h"
#include "engine/core/validation.h"
#include "net/irc_requests.h"
#include "platform/clock.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/employee_rec.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/itemz.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/tender_data.h"
#include "store/text_fmt.h"

namespace {

constexpr int kCodeEmployee = 40;
constexpr int kCodeEmployee1 = 41, kCodeEmployee10 = 50;
constexpr int kCodeContinue = 25;
constexpr int kCodeQuit = 195;
constexpr int kCodeDallas = 801;
constexpr unsigned kSourcePopupList = 6;

// "20. EMPLOYEE SIGN-ON".
constexpr int kSignOnPushButton = 0, kSignOnOpCode = 1, kSignOnEmpNo = 2, kSignOnFinger = 3;

// Display texts.
constexpr int kTxtSignOff = 33, kTxtEmployee = 133, kTxtSystem = 179, kTxtNotification = 208, kTxtSlideCard = 211;

// Permissions of the authority copy: byte (from the first permission byte) and bit.
struct Perm {
  int byte;
  uint8_t bit;
};
constexpr Perm kPermClockOnly{0, 0x02};   // "1.  CLOCK-IN/OUT ENTRY ONLY"
constexpr Perm kPermClockInFirst{0, 0x04};  // "2.  MUST CLOCK-IN BEFORE SALES"
constexpr Perm kPermCheckOnly{0, 0x20};   // "4.  GUEST CHECK ENTRIES ONLY"
constexpr Perm kPermMcr{1, 0x80};         // "11. SIGN IN/OUT USING MCR"

// Check header (check_head) fields written here.
constexpr int kHeadNumber = 1, kHeadTable = 6, kHeadOwner = 10, kHeadLines = 14, kHeadOpened = 24,
              kHeadHold = 53;
// Written into the table byte of a check header before a store, to have the check given up instead
// of left held.
constexpr uint8_t kReleaseMarker = 0xFE;

// Print kind of the sign-on receipt; its display texts.
constexpr int kTendPrnSignOn = 2;
constexpr int kDispSignOn = 32, kDispSignOff = 33;

const cashier_rec& Emp(const uint8_t* rec) { return *reinterpret_cast<const cashier_rec*>(rec); }

bool HasPerm(const remote_global* ctx, Perm p) { return ctx->aubAuth[kAuthPermBase + p.byte] & p.bit; }

// Without an allocation record the count is 0, which makes ReadEmployee refuse each number.
int EmployeeCount() {
  const alloc_para* a = MemAllocRec();
  return a ? a->uwEmployees : 0;
}

// Returns the number itself on success, so callers can pass the result on; record 0 belongs to
// employee 1.
int ReadEmployee(int number, uint8_t* rec) {
  if (number < 1 || number > EmployeeCount()) return kErrRangeOver;
  const int rc = GetFileRec(F_CASHIER, uint16_t(number - 1), 1, rec);
  return rc < 0 ? rc : number;
}

bool HasDigits(const key_event* ev) { return ev->acDigits[0] != '\0'; }
bool HasPoint(const key_event* ev) {
  return (ev->ubFlags & kKeyEvDecimalPoint) || std::strchr(ev->acDigits, '.') != nullptr;
}

bool AllZero(const uint8_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

// Both the closed state and the idle state count as being outside a sale.
bool InSale(const remote_global* ctx) { return ctx->ubState != ST_NULL && ctx->ubState != ST_READY; }

bool ClerkInterrupt() { return Opt(gen::kAllowClerkInterrupt) != 0; }

// A missing item table counts as zero lines.
bool SplitCheckOpen(remote_global* ctx) {
  const int lines = ctx->pxItemzTbl ? ctx->pxItemzTbl->count : 0;
  return ctx->ubChkOpen1 && IsSplChkItem(ctx, 0, lines);
}

void ClearRegDisplay(remote_global* ctx) {
  static const char blanks[41] = "                                        ";
  DisplayRegLines(ctx, 0, 1, blanks);
  DisplayRegLines(ctx, 0, 2, blanks);
}

void ShowSignOnRequired(remote_global* ctx) {
  char text[kDescriptorSize] = {};
  GetDescriptors(kTblErrMsg, kErrSignOnRequired, text);
  DspNotification(ctx, text);
}

// The name may fill its field without a terminator, so its length is bounded by the field size.
std::string EmpName(const remote_global* ctx) {
  return std::string(ctx->acEmpName, strnlen(ctx->acEmpName, sizeof ctx->acEmpName));
}

// Copies bytes instead of casting the pointer, because header offsets need not be aligned for a
// 16-bit access.
void StoreU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
uint16_t LoadU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Opening date, time and owner of a new employee check.
void StampCheck(uint8_t* head, int employee) {
  date_time now{};
  RTCRead(&now);
  std::memcpy(head + kHeadOpened, &now, sizeof now);
  StoreU16(head + kHeadOwner, uint16_t(employee));
}

// Stores the open clerk-interrupt check back on its master.
int StoreClkCheck(remote_global* ctx) {
  if (!ctx->ubClkChkOpen) return 0;
  if (int rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpStore, ctx->pubClk); rc < 0) return rc;
  // Cleared only after the store worked, so that a failed store can be tried again.
  ctx->ubClkChkOpen = 0;
  return 0;
}

// Creates, opens or recalls the employee's check on the clerk-interrupt
// master. 0 a new or empty check, 1 an interrupted sale was recalled, or an error.
int OpenClkCheck(remote_global* ctx, int number) {
  uint8_t* head = ctx->pubClk;
  if (head == nullptr) return kErrSystem;
  // The header is built from nothing: the check number comes from the employee and this register,
  // so the same employee here always leads to the same check.
  std::memset(head, 0, kCheckHeadSize);
  MakeEmpChkNo(head + kHeadNumber, number, GetRegNum());
  StoreU16(head + kHeadOwner, uint16_t(number));
  // Creation is tried first. A duplicate or in-use answer means the check already exists and has
  // to be opened instead; any other error ends the sign-on.
  int rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpCreate, head);
  if (rc == 0) {
    StampCheck(head, number);
    return 0;
  }
  if (rc != kErrDuplicate && rc != kErrUsing) return rc;
  bool released = false;
  if (rc == kErrUsing) {
    // The check is held elsewhere, so its release is asked for. Only a required manager or a busy
    // answer stops here; after other results the open below decides.
    const int r = ClerkRelease(number);
    if (r == kErrManagerRequired || r == kErrBusy) return r;
    released = true;
  }
  rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpOpen, head);
  if (rc < 0) {
    // If the open fails after a release, a new check is created in its place. Without a release
    // the open error is returned as it is.
    if (!released) return rc;
    std::memset(head, 0, kCheckHeadSize);
    MakeEmpChkNo(head + kHeadNumber, number, GetRegNum());
    StoreU16(head + kHeadOwner, uint16_t(number));
    if (int c = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpCreate, head); c < 0) return c;
    StampCheck(head, number);
    return 0;
  }
  // A check without lines holds no sale to recall, so it is stamped again like a new one.
  if (LoadU16(head + kHeadLines) == 0) {
    StampCheck(head, number);
    return 0;
  }
  const uint8_t state = ctx->ubState;
  // The recall runs in ST_START; if it fails, the earlier state comes back and the check is handed
  // back to its master.
  ctx->ubState = ST_START;
  if (int r = RecallItemize(ctx, head, 2); r != 0) {
    ctx->ubState = state;
    head[kHeadTable] = kReleaseMarker;
    // A full buffer is reported when the check was given back properly; if that store fails too,
    // the recall's own error is returned.
    return MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpStore, head) == 0 ? kErrBufferFull : r;
  }
  return 1;
}

}  // namespace

// Opens the signed-on employee's interrupt check again. Unlike OpenClkCheck it does not ask for a
// check held elsewhere to be released, it sets ubClkChkOpen itself, and it returns 0 whether or
// not lines were recalled.
int ReopenClkCheck(remote_global* ctx) {
  uint8_t* head = ctx->pubClk;
  const int number = ctx->swEmpNo;
  // With nobody signed on there is no check to open, which counts as success.
  if (head == nullptr || number == 0) return 0;
  std::memset(head, 0, kCheckHeadSize);
  MakeEmpChkNo(head + kHeadNumber, number, GetRegNum());
  int rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpCreate, head);
  if (rc == 0) {
    StampCheck(head, number);
    ctx->ubClkChkOpen = 1;
    return 0;
  }
  if (rc != kErrDuplicate) return rc;
  std::memset(head, 0, kCheckHeadSize);
  MakeEmpChkNo(head + kHeadNumber, number, GetRegNum());
  if (rc = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpOpen, head); rc < 0) return rc;
  const uint8_t state = ctx->ubState;
  rc = RecallItemize(ctx, head, 2);
  // Recalling an empty check must not make an idle register look as if a sale had started, so both
  // state fields return to the earlier value.
  if (state <= ST_READY && LoadU16(head + kHeadLines) == 0) ctx->ubState = ctx->ubPreState = state;
  if (rc != 0) {
    // The check is given back to its master, not left held by this terminal.
    head[kHeadTable] = kReleaseMarker;
    const int stored = MngCheck(ctx, F_CLK_INT, kClkIntCode, kChkOpStore, head);
    // A failed store outranks the recall error.
    return stored < 0 ? stored : rc;
  }
  SetulCurKpOrder(ctx, reinterpret_cast<const check_head*>(head)->ulKpOrder);
  ctx->ubClkChkOpen = 1;
  return 0;
}

namespace {

// The signed-on employee leaves: name, record and authority go, the
// sign-off prints and the register closes.
void SignOff(remote_global* ctx, const key_event* ev) {
  // Kept in a local because swEmpNo is cleared below while the number is still needed for the
  // receipt.
  const int number = ctx->swEmpNo;
  // The CONTINUE key signs this employee on again while the register is closed.
  ctx->swPrevEmpNo = int16_t(number);
  std::memset(ctx->acEmpName, 0, sizeof ctx->acEmpName);
  std::memset(ctx->aubEmpRec, 0, sizeof(cashier_rec::acName));
  std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth);
  ctx->ubEmpFlags = 0;
  ctx->ubState = ctx->ubPreState = ST_NULL;
  // Runs before swEmpNo is cleared, so the sign-off receipt is issued while the employee is still
  // set.
  PrnClkIO(ctx, number, ev, 1);
  ctx->swEmpNo = 0;
  ctx->ubEmpDefList = 0;
  ctx->ubDallasSignOn = 0;
  CheckClerkLevels(ctx);
  TrainClkOnOff(ctx, 0);
  // Void mode was taken by the employee who leaves: the next one would ring
  // his sales as voids without having asked for it.
  ctx->ubVoidMode = 0;
  ctx->ubVoidTimeSet = 0;
  ctx->ubVoidSaleEnded = 0;
}

void ResetFuncListStack(remote_global* ctx) {
  for (int l = 0; l < kFuncListLevels; ++l) {
    ctx->aswFuncList[l] = 0;
    ctx->aubFuncListNum[l] = 0;
    ctx->aubFuncListFlag[l] = 0;
  }
  ctx->uwFuncListLevel = 0;
}

// The EMPLOYEE key with "0" signs the employee off: refused during a sale
// (a clerk interrupt or the system pass aside), else as QUIT.
int SignOffByZero(remote_global* ctx) {
  if (InSale(ctx) && !ClerkInterrupt() && !ctx->ubSysPass) return kErrClerkInterrupt;
  ReturnTendPrn(ctx);
  // A fresh event is used because RegFuncQuit refuses keyed digits, and the "0" that led here
  // would count as one.
  key_event quit{};
  quit.ulSource = 1;
  quit.swCode = kCodeQuit;
  // RegFuncQuit reaches SignOff through ChkClkPop, unless only the system pass was active; then it
  // just ends the pass.
  const int rc = RegFuncQuit(ctx, &quit);
  CheckClerkLevels(ctx);
  if (!IsOrdContext(ctx)) ClrFuncListVars(ctx, 0);
  ctx->ubDallasSignOn = 0;
  ShowClosed(ctx, 0);
  return rc;
}

}  // namespace

// ---- Identification ----

int CodeHeldBy(int kind, const uint8_t* code, int self) {
  // Searches for another employee who already has this code and returns his number, or 0 when
  // nobody is found. The kind selects both the compared length and the field of the record.
  const int len = kind == kCodeKindDallas ? kDallasIdLen : kOpCodeLen;
  // An all-zero code is refused at once; otherwise it would match the records whose code field is
  // empty.
  if (AllZero(code, size_t(len))) return kErrIncorrectCode;
  const int count = EmployeeCount();
  for (int n = 1; n <= count; ++n) {
    // The employee being edited is left out, so keeping his own code is no conflict.
    if (n == self) continue;
    cashier_rec e{};
    if (GetFileRec(F_CASHIER, uint16_t(n - 1), 1, &e) < 0) break;
    const uint8_t* held = kind == kCodeKindDallas ? e.aubDallas : kind == kCodeKindClockIn ? e.aubClockIn : e.aubOpCode;
    if (std::memcmp(held, code, size_t(len)) == 0) return n;
  }
  return 0;
}

int GetDallasClerk(remote_global* ctx, uint8_t* rec) {
  const int n = FindDallasClk(aubDallas, rec);
  // Set only when nobody was signed on, so a key touched during another employee's session does
  // not mark that session as opened by a Dallas key.
  if (n > 0 && ctx->swEmpNo == 0) ctx->ubDallasSignOn = 1;
  return n;
}

// Cuts the employee number out of a card track. Start columns are programmed from 1, so one is
// taken off for indexing. The output stays an empty string on each refusal after the size test.
int GerClerkData(const char* track, char* out, size_t size) {
  if (size == 0) return kErrWrongSequence;
  out[0] = '\0';
  const long num_col = OptBcdValue(empcard::kNumberStart);
  const long num_len = OptBcdValue(empcard::kNumberDigits);
  if (num_col < 1 || num_len < 1) return kErrWrongSequence;
  const size_t len = std::strlen(track);
  if (Opt(empcard::kCheckCardId)) {
    const long id_col = OptBcdValue(empcard::kCardIdStart);
    const long id_len = OptBcdValue(empcard::kCardIdDigits);
    if (id_col >= 1 && id_len >= 1) {
      const std::string id = std::to_string(std::max(0L, OptBcdValue(empcard::kCardId)));
      // Only the leading digits are compared: card ID 12345 with 3 digits programmed must show
      // "123" at its column.
      const std::string want = id.substr(0, size_t(id_len));
      // The length is tested first, so a short track is refused without reading past its end.
      if (size_t(id_col - 1) + want.size() > len || std::memcmp(track + id_col - 1, want.data(), want.size()) != 0)
        return kErrWrongSequence;
    }
  }
  // A number of 4 digits from column 5 needs a track of at least 8 characters, and the output
  // needs 5 bytes with the terminator.
  if (size_t(num_col - 1 + num_len) > len || size_t(num_len) >= size) return kErrWrongSequence;
  for (long i = 0; i < num_len; ++i)
    if (track[num_col - 1 + i] < '0' || track[num_col - 1 + i] > '9') return kErrWrongSequence;
  std::memcpy(out, track + num_col - 1, size_t(num_len));
  out[num_len] = '\0';
  return 0;
}

// Puts the card's employee number into the event as if it had been keyed. The track comes either
// from data already in the reader's buffer or from a dialog that asks for the card.
int GetMcrClerk(key_event* ev, int fromBuffer) {
  const bool track2 = Opt(empcard::kReadTrack2) != 0;
  // Zeroed and longer than the 108 bytes copied at most, so the text is always terminated.
  char track[112] = {};
  if (fromBuffer) {
    uint8_t data[108] = {};
    // An empty buffer gives 1, not an error; GetClkNum then goes on with no digits.
    if ((track2 ? getMcr2Data(data) : getMcr3Data(data)) != 0) return 1;
    std::memcpy(track, data, track2 ? 44 : 108);
  } else {
    if ((track2 ? mcr2Init() : mcr3Init()) != 0) return kErrGeneral;
    char title[kDescriptorSize] = {}, text[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, kTxtNotification, title);
    GetDescriptors(kTblDispMsg, kTxtSlideCard, text);
    if (ReadTrackData(title, text, track, sizeof track - 1, uint16_t(track2 ? 2 : 3)) < 0) return kErrSilent;
  }
  // This mark is what satisfies the permission that demands a card at sign-on and sign-off.
  ev->ubFlags |= kKeyEvFromCard;
  return GerClerkData(track, ev->acDigits, sizeof ev->acDigits);
}

// Returns a positive employee number with his record in rec, 0 when no employee came out of it, or
// an error. Zero has two meanings: the system password was accepted, with ubSysPass set, or the
// fingerprint reader named nobody. RegFuncClerk tells them apart by that flag.
int GetClkNum(remote_global* ctx, key_event* ev, uint8_t* rec, int noContinue) {
  if (HasPoint(ev)) return kErrDecimalNotAllowed;
  int n = 0;
  const int code = ev->swCode;
  const bool digits = HasDigits(ev);
  long keyed = 0;
  const bool numeric = KeyedNumber(ev->acDigits, &keyed);
  if (ev->ulSource == kSourcePopupList) {
    // A list entry without a number stands for the employee already signed on.
    n = ev->swSubCode >= 1 ? ev->swSubCode : ctx->swEmpNo;
    if (n < 1) return kErrWrongSequence;
  } else {
    const long password = OptBcdValue(smode::kSystemClerkPassword);
    // Accepted only while nobody is signed on, and a password of zero or less switches it off.
    if (password > 0 && numeric && keyed == password && ctx->swEmpNo == 0) {
      ctx->ubSysPass = 1;
      return 0;
    }
    // CONTINUE works on a closed register and needs an employee who has signed off before.
    if (code == kCodeContinue && !noContinue) {
      if (ctx->ubState != ST_NULL || ctx->swPrevEmpNo < 1) return kErrWrongSequence;
      n = ctx->swPrevEmpNo;
    } else {
      switch (Opt(gen::kEmployeeSignOn)) {
        case kSignOnPushButton:
          if (digits) {
            if (!numeric || keyed < 1 || keyed > EmployeeCount()) return kErrRangeOver;
            n = int(keyed);
          } else {
            if (code < kCodeEmployee1 || code > kCodeEmployee10) return kErrPushButtonEntryRequired;
            // Keys 41 to 50 are looked up at indexes 0 to 9 of the programmed employee keys.
            n = int(OptEmployeeNo(gen::kEmployeeKey[code - kCodeEmployee1]));
            if (n <= 0) return kErrEmployeeCodeNotLinked;
          }
          break;
        case kSignOnOpCode: {
          if (!digits && Opt(gen::kCardReaderEnable)) {
            // Fills the event's digits from the card, which is why they are tested again below and
            // the earlier digits flag is not used.
            if (int rc = GetMcrClerk(ev, 1); rc < 0) return rc;
          }
          // PackCode puts two digits into each byte of the code, so the entry can hold at most
          // twice the code length.
          if (strnlen(ev->acDigits, sizeof ev->acDigits) > 2 * kOpCodeLen) return kErrRangeOver;
          if (!HasDigits(ev)) {
            if (code != kCodeEmployee || ctx->swEmpNo == 0) return kErrWrongSequence;
            n = ctx->swEmpNo;
            break;
          }
          uint8_t secret[kOpCodeLen];
          if (!PackCode(ev->acDigits, secret)) return kErrRangeOver;
          n = FindSecretClk(secret, rec, 0);
          if (n < 0) return n;
          break;
        }
        case kSignOnEmpNo:
          if (!digits) {
            if (code != kCodeEmployee) return kErrWrongSequence;
            // The key without a number can only mean the signed-on employee, so with nobody signed
            // on there is nothing to do.
            if (ctx->swEmpNo == 0) return kErrCancelled;
            n = ctx->swEmpNo;
          } else {
            if (!numeric || keyed < 1 || keyed > EmployeeCount()) return kErrRangeOver;
            n = int(keyed);
          }
          break;
        case kSignOnFinger:
          if (!digits && (code < kCodeEmployee1 || code > kCodeEmployee10)) return kErrPushButtonEntryRequired;
          n = ReadFingerprint(0);
          if (n < 0 || n > EmployeeCount()) return kErrRangeOver;
          if (n == 0) return 0;
          break;
        default:
          return kErrWrongSequence;
      }
    }
  }
  // Reads the record for the branches that only produced a number, and refuses one outside the
  // programmed range. The system pass ends once a real employee is known.
  if (int rc = ReadEmployee(n, rec); rc < 0) return rc;
  ctx->ubSysPass = 0;
  return n;
}

// ---- Signing on ----

int ClkSignOn(remote_global* ctx, const uint8_t* rec, int number, const key_event* ev, int interruptOnly) {
  const cashier_rec& e = Emp(rec);
  // The level is the BCD number of the authority record, counted from 1; 0 means none is linked.
  const int level = BcdByte(e.ubAuthLevel);
  if (level == 0) return kErrAuthNotLinked;
  // The record goes straight into the context because HasPerm reads it there. The refusals that
  // follow clear it again, so a rejected employee leaves no permissions behind.
  if (int rc = GetFileRec(F_AUTH_OPT, uint16_t(level - 1), 1, ctx->aubAuth); rc < 0) {
    std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth);
    return rc;
  }
  if (HasPerm(ctx, kPermClockOnly) || (HasPerm(ctx, kPermMcr) && !(ev->ubFlags & kKeyEvFromCard))) {
    const int rc = HasPerm(ctx, kPermClockOnly) ? kErrInvalidAuthority : kErrMcrRequired;
    std::memset(ctx->aubAuth, 0, sizeof ctx->aubAuth);
    return rc;
  }

  bool recalled = false;
  if (ClerkInterrupt()) {
    ClearRegDisplay(ctx);
    // The check is opened under the employee's own training setting, and the register's setting is
    // put back afterwards.
    const uint8_t training = ctx->ubTrainMode;
    ctx->ubClkChkOpen = 1;
    ctx->ubTrainMode = (e.ubFlags & kEmpTraining) ? 1 : 0;
    const int rc = OpenClkCheck(ctx, number);
    ctx->ubTrainMode = training;
    if (rc < 0) {
      ctx->ubClkChkOpen = 0;
      return rc;
    }
    // A recalled sale makes the register start in ST_START instead of ST_READY further down.
    recalled = rc == 1;
  }

  // With interruptOnly the call only opens the interrupt check and resets the kept receipt line
  // count; employee, levels and state stay as they are.
  if (!interruptOnly) {
    ctx->swEmpNo = int16_t(number);
    std::memcpy(ctx->aubEmpRec, rec, kEmpRecSize);
    // What the key dispatch holds this employee to until the sign-off: a
    // clock-in before sales, sales only inside a guest check.
    ctx->ubEmpFlags = 0;
    if (HasPerm(ctx, kPermClockInFirst)) ctx->ubEmpFlags |= kEmpTimeInReq;
    if (HasPerm(ctx, kPermCheckOnly)) ctx->ubEmpFlags |= kEmpCheckReq;
    // Levels.
    const int screen = GetClerkScreen(rec);
    const bool clerk_levels = Opt(level::kUseClerkPriceShiftLevel) != 0;
    ctx->ubScreenLevel = uint8_t(clerk_levels && screen != 0 ? screen : Opt(level::kDefaultScreenLevel));
    ctx->ubKbdLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultKeyboardLevel)));
    // The employee's own price level comes first. Without one, the stored default is loaded only
    // when a check is open; otherwise the current level stays.
    if (clerk_levels && BcdByte(e.ubPriceLevel) != 0) ctx->ubPriceLevel = uint8_t(BcdByte(e.ubPriceLevel));
    else if (ctx->ubChkOpen1) ctx->ubPriceLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultPriceLevel)));
    ctx->ubEmpDefList = e.aubScreen[1];
    // Drawer and name.
    cashier_rec& own = *reinterpret_cast<cashier_rec*>(ctx->aubEmpRec);
    // Changes the copy in the context, not the file, so drawer 0 is used as drawer 1 during this
    // session.
    if (own.ubDrawer == 0) own.ubDrawer = 1;
    if (own.acName[0] == '\0') {
      char label[kDescriptorSize] = {};
      GetDescriptors(kTblDispMsg, kTxtEmployee, label);
      // The label left, the number right-justified in the 12 columns.
      char digits[8];
      const int width = std::snprintf(digits, sizeof digits, "%d", number);
      std::memset(own.acName, ' ', sizeof own.acName);
      // Number 7 takes column 12 and leaves the label 10 columns, with at least one blank between
      // them.
      const size_t room = sizeof own.acName - size_t(width) - 1;
      std::memcpy(own.acName, label, std::min(std::strlen(label), room));
      std::memcpy(own.acName + sizeof own.acName - width, digits, size_t(width));
    }
    std::memcpy(ctx->acEmpName, own.acName, sizeof ctx->acEmpName);

    ctx->ubState = ctx->ubPreState = recalled ? ST_START : ST_READY;
    if (ctx->ubTrainMode) ShowTrainLogo(ctx);
    ShowBottomLine(ctx);
    PrnClkIO(ctx, number, ev, 0);
    // After a recall the sale's own lines stay on the display.
    if (!recalled) ShowClosed(ctx, 2);
    DspNotification(ctx, EmpName(ctx).c_str());
    if (!recalled) ctx->ubNotifyKept = 1;
    PutSuperMacro(kTrSignOn);
  }

  // The employee's receipt lines kept from his last sale.
  ctx->uwClkPrtLines = 0;
  if (!recalled && ctx->pubClkPrt != nullptr) {
    const alloc_para* a = MemAllocRec();
    const int employees = a ? a->uwEmployees : 0;
    if (number <= employees) {
      std::string header(size_t(employees) * 2, '\0');
      FlashFileProc(ctx, 0, -1, 0, header.data(), 0);
      // The header holds one 16-bit count per employee, so employee 3 is found at bytes 4 and 5.
      ctx->uwClkPrtLines = LoadU16(reinterpret_cast<const uint8_t*>(header.data()) + 2 * (number - 1));
    }
  }
  // RegFuncClerk takes 0 as the sign to put the employee's name on the pole display, and
  // kPlainSignOn as the sign not to.
  return (recalled || interruptOnly) ? 0 : kPlainSignOn;
}

// ---- Keys ----

int RegFuncClerk(remote_global* ctx, key_event* ev) {
  // Runs in stages: identify the employee, check the options, store the current employee's work,
  // sign off, sign on the new one, then set up the display and function lists. Keying the number
  // of the employee already signed on only signs him off.
  if (ev->ulSource == kSourcePopupList) ev->swCode = kCodeEmployee;
  uint8_t rec[kEmpRecSize] = {};
  int n = -1;
  // Remembered here because the key code is rewritten to EMPLOYEE below, while later checks still
  // depend on how the employee was identified.
  const bool dallas = ev->swCode == kCodeDallas;

  if (dallas) {
    doBuzzerSound(11, 0, 120);
    n = GetDallasClerk(ctx, rec);
    dallasInit();
    if (n < 0) return n;
    // The Dallas key named no employee. During a sale without clerk interrupt it is turned down;
    // otherwise it is handled like a keyed "0".
    if (n == 0) {
      if (InSale(ctx) && !ClerkInterrupt()) {
        RunDallasComp();
        return kErrCancelled;
      }
      if (!Opt(smode::kUseDallasKey)) return 0;
      std::snprintf(ev->acDigits, sizeof ev->acDigits, "0");
      n = -1;
    } else {
      std::snprintf(ev->acDigits, sizeof ev->acDigits, "%d", n);
    }
    ev->swCode = kCodeEmployee;
  }

  // "0" signs off.
  if (std::strcmp(ev->acDigits, "0") == 0) {
    // With clerk interrupt, "0" becomes the employee's own number, so an unfinished sale takes the
    // storing path below instead of being refused.
    if (ctx->swEmpNo == 0 || !ClerkInterrupt()) return SignOffByZero(ctx);
    n = ctx->swEmpNo;
    if (int rc = ReadEmployee(n, rec); rc < 0) return rc;
  }

  // A Dallas key has named its employee already.
  if (n < 0) {
    n = GetClkNum(ctx, ev, rec, 0);
    if (n < 0) return n;
  }
  if (n == 0) {
    if (!ctx->ubSysPass) return 0;
    if (ev->swSubCode != kSubCodeNoSystemBox) {
      char title[kDescriptorSize] = {}, text[kDescriptorSize] = {};
      GetDescriptors(kTblDispMsg, kTxtNotification, title);
      GetDescriptors(kTblDispMsg, kTxtSystem, text);
      DspMessageBox(ctx, title, text, 0);
    }
    ctx->ubNotifyKept = 1;
    return 0;
  }

  const bool clerk_int = ClerkInterrupt();
  if (clerk_int && OptBcdValue(smode::kClerkInterruptRegister) <= 0) return kErrSystemOption;
  // Without clerk interrupt, a Dallas key can get through during a sale only when a check is being
  // split; that check is serviced first.
  if (InSale(ctx) && dallas && !clerk_int) {
    if (!SplitCheckOpen(ctx)) return kErrWrongSequence;
    if (int rc = ChkServSimple(ctx); rc < 0) return rc;
    ctx->ubChkOpen1 = ctx->ubChkOpen2 = 0;
  }
  if (!dallas && Opt(gen::kDallasKeyForClerkSignOn)) return kErrDallasKeyRequired;

  const bool kp_real_time = Opt(kpkv::kKpRealTime) != 0;
  int result = 0;
  bool change = false;
  if (ctx->swEmpNo == 0) {
    if (ctx->ubState != ST_NULL) return kErrWrongSequence;
    result = ClkSignOn(ctx, rec, n, ev, 0);
    if (result < 0) return result;
    if (clerk_int && kp_real_time) {
      if (int rc = SaveKitemByClkIpt(ctx); rc < 0) DispRegErr(ctx, rc);
    }
  } else {
    // The same number again means sign off and stop; a different one means sign off and let the
    // new employee in.
    const bool other = n != ctx->swEmpNo;
    if (!clerk_int) {
      if (ctx->ubState != ST_READY) return kErrWrongSequence;
      if (HasPerm(ctx, kPermMcr) && !(ev->ubFlags & kKeyEvFromCard)) return kErrMcrRequired;
      if (other && !Opt(gen::kAllowClerkChangeWithoutSignOff)) return kErrWrongEmployee;
      if (int rc = StoreClkCheck(ctx); rc < 0) return rc;
    } else {
      if (ctx->ubMnmDispOff) return kErrClerkInterrupt;
      if (other && !Opt(gen::kAllowClerkChangeWithoutSignOff)) return kErrSignOffRequired;
      if (kp_real_time) {
        HoldKitemByClkIpt(ctx);
        ctx->ubClkKpHold = 1;
      }
      ReturnTendPrn(ctx);
      // An idle register has only its empty interrupt check to store; an unfinished sale has to be
      // saved with its items.
      if (ctx->ubState == ST_READY) {
        if (int rc = StoreClkCheck(ctx); rc < 0) return rc;
        if (SplitCheckOpen(ctx)) {
          if (int rc = ChkServSimple(ctx); rc < 0) return rc;
        }
        SaveClkBuf(ctx);
      } else {
        if (SplitCheckOpen(ctx)) {
          // The interrupted sale is not divided: its check is stored whole.
          // A refused store leaves the lines marked as they were.
          std::vector<int> marked;
          itemz_tbl* t = ctx->pxItemzTbl;
          for (int i = 0; i < t->count; ++i)
            if (ItemAux(t, i)->ubMarks & kAux80Split) marked.push_back(i);
          ReleaseSplit(ctx);
          if (int rc = ChkServSimple(ctx); rc < 0) {
            for (int i : marked)
              if (i < t->count) ItemAux(t, i)->ubMarks |= kAux80Split;
            return rc;
          }
        } else {
          if (!ctx->ubClkChkOpen) {
            uint8_t own[kEmpRecSize];
            std::memcpy(own, ctx->aubEmpRec, kEmpRecSize);
            // The sale has no interrupt check yet, so one is opened for the present employee
            // without signing him on again.
            if (int rc = ClkSignOn(ctx, own, ctx->swEmpNo, ev, 1); rc < 0) return rc;
          }
          const uint8_t prn_state = ctx->ubPrnState;
          const int rc = ClkIntServ(ctx, ev);
          ctx->ubPrnState = prn_state;
          if (rc < 0) return rc;
          ctx->ubClkChkOpen = 0;
        }
        SaveClkBuf(ctx);
        ClrTendPrn(ctx);
      }
      if (other) {
        // The sale is stored by now, so the items are emptied to keep them out of the next
        // employee's sale.
        for (itemz_tbl* t : {ctx->pxItemzTbl, ctx->pxVxItemz}) {
          if (t == nullptr) continue;
          t->count = 0;
          t->computed = 0;
        }
        *PendingTaxable(ctx) = tax_able{};
      }
    }
    // Reached only when each store above succeeded; an error before this point returns with the
    // employee still signed on.
    SignOff(ctx, ev);
    if (other) {
      change = true;
      ClearRegDisplay(ctx);
      ChkClear(ctx);
      InitKreg(ctx);
      result = ClkSignOn(ctx, rec, n, ev, 0);
      // The former employee is already off here, so a refused newcomer leaves the register closed
      // with the sign-on message showing.
      if (result < 0) {
        ShowSignOnRequired(ctx);
        return result;
      }
      if (clerk_int && kp_real_time) {
        if (int rc = SaveKitemByClkIpt(ctx); rc < 0) DispRegErr(ctx, rc);
      }
    }
  }

  xValBuf.ubKind = 16;
  xValBuf.ubFlags |= kValTextReq;
  ctx->ubSysPass = 0;

  // Nobody is signed on after a plain sign-off, so the closed display and the sign-on request are
  // shown.
  if (ctx->ubState == ST_NULL) {
    ShowClosed(ctx, 0);
    TrainClkOnOff(ctx, 0);
    ShowSignOnRequired(ctx);
    ClearRegDisplay(ctx);
    if (!IsOrdContext(ctx)) {
      const bool first = ctx->uwFuncListLevel != 0 &&
                         (Opt(level::kExitToMainAtDoneOnce) || Opt(level::kExitToMainAtFinalization));
      ClrFuncListVars(ctx, first ? 1 : 0);
    }
  } else {
    if (result != kPlainSignOn) {
      DispPole(ctx, 128, EmpName(ctx).c_str(), "");
      FillPole(ctx, 129);
    }
    TrainClkOnOff(ctx, 1);
    if (change) ClrFuncListVars(ctx, 1);
    if (!IsOrdContext(ctx)) {
      if (!Opt(level::kUseClerkDefaultScreenLevel)) {
        if (ChangeFuncListLevel(ctx, 0, 0) == kErrBufferFull) return kErrBufferFull;
      } else {
        if (clerk_int) ResetFuncListStack(ctx);
        ChangeFuncListLevel(ctx, GetClerkScreen(ctx->aubEmpRec), 0);
      }
    }
  }
  RegLeftRightHandProc();
  return result;
}

int RegFuncQuit(remote_global* ctx, key_event* ev) {
  if (HasDigits(ev) || HasPoint(ev)) return kErrWrongSequence;
  if (!ctx->ubSysPass) {
    ShowSignOnRequired(ctx);
    ctx->ubNotifyKept = 1;
    // Forced, so the employee is signed off without a finished sale; notify is 0 because the
    // message is already on the display.
    ChkClkPop(ctx, 1, 0, kCodeQuit);
    SaveClkBuf(ctx);
  } else {
    ctx->ubSysPass = 0;
    char text[kDescriptorSize] = {};
    GetDescriptors(kTblDispMsg, kTxtSignOff, text);
    DspNotification(ctx, text);
  }
  return 0;
}

// Signs the employee off from an idle register, either forced or after a sale or check when the
// pop-up option is on. Returns 1 when he was signed off and 0 otherwise.
int ChkClkPop(remote_global* ctx, int force, int notify, int code) {
  const bool after_sale = ctx->ubChkOpen1 || ctx->ubSaleEnd;
  if (ctx->ubState == ST_READY && ctx->swEmpNo != 0 &&
      (force || (Opt(gen::kEmployeePopUp) && after_sale))) {
    // If the interrupt check cannot be stored, the error is shown and the employee stays signed
    // on.
    if (int rc = StoreClkCheck(ctx); rc < 0) {
      DispRegErr(ctx, rc);
      return 0;
    }
    const uint8_t training = ctx->ubTrainMode;
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(code);
    SignOff(ctx, &ev);
    if (notify) ShowSignOnRequired(ctx);
    // When the sign-off ended training mode, the sale data is set up afresh for normal operation.
    if (training && !ctx->ubTrainMode) InitSaleTrans(ctx, 0);
    if (code != 40 && code != 196 && code != 244) ctx->uwClkPrtLines = 0;
    ClrFuncListVars(ctx, 1);
    ctx->ubScreenLevel = uint8_t(Opt(level::kDefaultScreenLevel));
    ctx->ubKbdLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultKeyboardLevel)));
    ctx->ubPriceLevel = uint8_t(std::max(0L, OptBcdValue(level::kDefaultPriceLevel)));
    return 1;
  }
  ClrMnmTempDsp(ctx);
  return 0;
}

// ---- Receipts, training and levels ----

void PrnClkIO(remote_global* ctx, int number, const key_event* ev, int off) {
  if (!Opt(print::kRcptOnSignOnOff)) return;
  // The first word packs the transaction kind into the low byte and the subtype above it, the same
  // layout a tip declaration uses.
  IssueOwnReceipt(ctx, {kTransKindEtc | kEtcSignOn << 8, number, (off ? kDispSignOff : kDispSignOn) << 16}, *ev,
                  kTendPrnSignOn);
}

void CheckClerkLevels(remote_global* ctx) {
  const long stored_kbd = std::max(0L, OptBcdValue(level::kDefaultKeyboardLevel));
  const long stored_price = std::max(0L, OptBcdValue(level::kDefaultPriceLevel));
  // With employee levels switched off, all three levels simply return to the stored defaults.
  if (!Opt(level::kUseClerkPriceShiftLevel)) {
    ctx->ubScreenLevel = uint8_t(Opt(level::kDefaultScreenLevel));
    ctx->ubKbdLevel = uint8_t(stored_kbd);
    ctx->ubPriceLevel = uint8_t(stored_price);
    return;
  }
  const cashier_rec& e = Emp(ctx->aubEmpRec);
  // When this option is 0 the current levels are written back as the stored defaults, so they
  // outlast the sign-off; otherwise the defaults are loaded.
  if (Opt(level::kKeyboardLevel) == 0) {
    // A screen of 0, or one above what the option can store, is not taken over.
    if (const int screen = GetClerkScreen(ctx->aubEmpRec); screen != 0 && screen <= level::kDefaultScreenLevel.Max()) {
      ctx->ubScreenLevel = uint8_t(screen);
      SetOpt(level::kDefaultScreenLevel, screen);
    }
    SetOptBcd(level::kDefaultKeyboardLevel, ctx->ubKbdLevel);
  } else {
    ctx->ubScreenLevel = uint8_t(Opt(level::kDefaultScreenLevel));
    ctx->ubKbdLevel = uint8_t(stored_kbd);
  }
  if (Opt(level::kPriceLevel) == 0 && BcdByte(e.ubPriceLevel) != 0) {
    SetOptBcd(level::kDefaultPriceLevel, BcdByte(e.ubPriceLevel));
    ctx->ubPriceLevel = uint8_t(BcdByte(e.ubPriceLevel));
  } else {
    ctx->ubPriceLevel = uint8_t(stored_price);
  }
}

// ---- Checks and helpers ----

int CheckUnlock(int clerk, int reg, const uint8_t* checkNo, int file) {
  // Builds a header that holds little more than the check number and stores it with the release
  // marker, which frees a check without opening it.
  uint8_t head[kCheckHeadSize] = {};
  long master;
  int code;
  if (file >= F_CHK_TBL1 && file <= F_CHK_TBL1 + 3) {
    const int track = file - F_CHK_TBL1;
    master = OptBcdValue(smode::kCheckRegister[track]);
    // The third check file gives track 2, so it uses code 216 and the third programmed register.
    code = 214 + track;  // STORE CHK1-4
    if (checkNo != nullptr) std::memcpy(head + kHeadNumber, checkNo, 5);
  } else if (file == F_CLK_INT) {
    master = OptBcdValue(smode::kClerkInterruptRegister);
    code = kClkIntCode;
    MakeEmpChkNo(head + kHeadNumber, clerk, reg);
  } else {
    return kErrWrongSequence;
  }
  if (master <= 0) return kErrTrackingRegRequired;
  // The release works on the master's own data, so it is refused on other registers.
  if (master != GetRegNum()) return kErrNoTrackingData;
  // Also catches a null checkNo, which leaves the number all zero.
  if (AllZero(head + kHeadNumber, 5)) return kErrNoData;
  head[kHeadTable] = kReleaseMarker;
  head[kHeadHold] = 0;
  return MngCheck(GetECRpxgp(), file, code, kChkOpStoreMaster, head);
}

// Only item 1 has an entry count here; other items, or a missing allocation record, give 0.
int GetAllocEntry(int item) {
  const alloc_para* a = MemAllocRec();
  return item == 1 && a ? a->uwTimeEntries : 0;
}


/*
 * Collects the tests that key handlers run before they act, and the texts and marks that show
 * amounts and status. Most tests return 0 to go on or an error code that the handler can pass on
 * as its own result. They read key options, the cashier file and the context. The backup-down
 * flags are the state kept here between calls, one for each kind of context, and they are atomic
 * so that tasks can set and read them without a lock.
 */
#include "engine/core/reg_checks.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/authority.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/func_key_opts.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"
#include "store/text_fmt.h"

uint8_t ubSetMacFlag = 0;

namespace {
// Per context: the own register's (0) and the handheld orders' (1).
std::atomic<uint8_t> g_backupDown[2] = {};
}  // namespace

namespace {

// Currency value that asks MakeAmtSym for no symbol; 0 is the home currency and 1 to 5 the
// conversion currencies.
constexpr int kNoSymbol = 33;

bool NonAddEntered(const remote_global* ctx) { return ctx->xTransOpt.ubFlags & kTransOptNonAdd; }

int Manager(remote_global* ctx) { return IsManager(ctx, IsOrdContext(ctx) ? 0 : 1) ? 0 : kErrManagerRequired; }

int32_t ItemI32(const uint8_t* rec, int offset) {
  int32_t v;
  std::memcpy(&v, rec + offset, 4);
  return v;
}

}  // namespace

// Checks the typed entry and splits it into sizes and a value without the decimal point. Only
// digits and one point are accepted. For "12.50" the value is 1250, sizes[1] is 2 and sizes[0] is
// 3, because the point counts with the whole part. An empty entry gives the value 0 and succeeds.
// With no_value set, value is not touched and may be null.
int ChkInput(key_event* ev, uint8_t sizes[2], int32_t* value, int no_value) {
  const size_t len = strnlen(ev->acDigits, sizeof ev->acDigits);
  if (len > size_t(kEntryLen)) return kErrBadValue;
  char digits[sizeof ev->acDigits] = {};
  size_t n = 0;
  const char* dot = nullptr;
  for (size_t i = 0; i < len; ++i) {
    const char c = ev->acDigits[i];
    if (c == '.') {
      if (dot) return kErrBadValue;
      dot = ev->acDigits + i;
    } else if (c >= '0' && c <= '9') {
      digits[n++] = c;
    } else {
      return kErrBadValue;
    }
  }
  if (!dot) ev->uwDecimals = 0;
  const int decimals = dot ? int(len - size_t(dot - ev->acDigits) - 1) : 0;
  sizes[0] = uint8_t(len - size_t(decimals));
  sizes[1] = uint8_t(decimals);
  if (no_value) return 0;
  *value = 0;
  if (n == 0) return 0;
  int rc = BcdChg(AL, digits, uint16_t(n), value, 4);
  if (rc != 0) *value = 0;
  return rc;
}

// Reads the key's programmed amount and tests what the key demands before use. The amount is
// stored before any test, so the caller has it even when the key is refused. Modes 0 and 1 test
// the general manager flag whatever the code is; other modes choose by code, since each kind of
// key has its own option flags. Codes not listed pass with 0.
int ChkFuncStatus(remote_global* ctx, int code, uint32_t* amount, int mode) {
  const func_key key = ReadFuncKey(code);
  *amount = 0;
  BcdChg(UL, key.aubAmount, 4, amount, 4);
  const auto manager = [&](FkBit required) { return FkOn(key, required) ? Manager(ctx) : 0; };
  // Refuses only when the option demands a non-add number and none has been entered in this
  // transaction.
  const auto non_add = [&](FkBit compulsory) { return FkOn(key, compulsory) && !NonAddEntered(ctx) ? kErrNonAddNumberRequired : 0; };
  if (mode == 0 || mode == 1) return manager(fk::kManagerRequired);
  switch (code) {
    case 16: return manager(fk::cancel::kManagerRequired);
    case 19: return manager(fk::tipdeclare::kManagerRequired);
    case 22: return manager(fk::chqcash::kManagerRequired);
    case 118: return manager(fk::mdsereturn::kManagerRequired);
    case 208: return manager(fk::kManagerRequired);  // SCALE
    case 256: return manager(fk::kManagerRequired);  // PRICE CHG
    case 31: case 169: case 209: case 213:
      return manager(fk::stay::kManagerRequired);
    case 147:
      return manager(fk::nosale::kManagerForNoSale);
    case 239:
      return manager(fk::traysub::kManagerRequired);
    case 21:
      return non_add(fk::tender::kNonAddCompulsory);
    case 224:
      return non_add(fk::taxexempt::kNonAddCompulsory);
    default:
      break;
  }
  if (code >= 136 && code <= 145) return manager(fk::modifier::kManagerRequired);
  if (code >= 197 && code <= 200) return manager(fk::recall::kManagerRequired);
  if (code >= 214 && code <= 217) return manager(fk::storechk::kManagerRequired);
  // NEW CHK1..4 ask what their track's RECALL CHK asks.
  if (code >= 251 && code <= 254) return FkOn(ReadFuncKey(code - 54), fk::recall::kManagerRequired) ? Manager(ctx) : 0;
  if (code >= 119 && code <= 134) return non_add(fk::tender::kNonAddCompulsory);
  return 0;
}

// A halo of 0 means no limit, and an amount equal to the halo still passes. Signs are ignored: a
// halo of 5000 refuses -5001. Widening to 64 bits first keeps the absolute value of the lowest
// 32-bit number valid.
int FuncKeyHaloChk(int32_t halo, int32_t amount) {
  const int64_t h = std::llabs(int64_t(halo));
  const int64_t a = std::llabs(int64_t(amount));
  return (h != 0 && h < a) ? kErrHaloOver : 0;
}

// Passes when the signed-on employee has a drawer that may be used at this register. Employee
// numbers start at 1 and the file's records at 0, so the number must be positive before 1 is taken
// off.
int ChkClerkDrw(remote_global* ctx) {
  if (ctx->swEmpNo <= 0) return kErrNoDrawer;
  uint8_t rec[60];
  if (int rc = GetFileRec(F_CASHIER, uint16_t(ctx->swEmpNo - 1), 1, rec); rc < 0) return rc;
  if (rec[47] == 0) return kErrNoDrawer;
  // The register number the drawer is bound to, stored as BCD; 0 binds it to none, so each
  // register passes.
  const int bound = BcdByte(rec[59]);
  if (Opt(drawer::kOpenRemoteDrawer) || bound == 0 || bound == GetRegNum()) return 0;
  return kErrNoDrawer;
}

// Writes at most size - 1 characters and a terminator, cutting longer text; with a size of 0 or
// less, text stays untouched. Only amounts above 0 get a currency symbol.
void MakeAmtSym(int32_t amount, char* text, int size, int currency, int decimals) {
  if (size <= 0) return;
  char symbol[4] = {};
  if (amount > 0 && currency != kNoSymbol && currency >= 0 && currency <= 5)
    OptBytes(currency == 0 ? print::kHomeCurrencySymbol : print::kConvCurrencySymbol[currency - 1], symbol);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", amount);
  char number[40] = {};
  PutDecimal(digits, number, sizeof number, decimals);
  char whole[48];
  std::snprintf(whole, sizeof whole, "%s%s", symbol, number);
  const size_t n = strnlen(whole, size_t(size) - 1);
  std::memcpy(text, whole, n);
  text[n] = '\0';
}

// The result is kept in 16 bits, so for base 10 the largest usable n is 4, giving 10000. An n of 0
// or less gives 1.
int PowerN(int base, int n) {
  int16_t result = 1;
  for (int i = 0; i < n; ++i) result = int16_t(result * base);
  return result;
}

int IsDeposit(remote_global* ctx) {
  // The track limit also guards the four-entry option table indexed below.
  if (!ctx->ubChkOpen1 || ctx->ubCheckTrack > 3) return 0;
  return Opt(track::kDepositTracking[ctx->ubCheckTrack]);
}

// Counts whole pieces, unlike GetItemCnt, which counts hundredths. Each line is divided by 100
// before it is added, so two lines of 150 give 2 and not 3.
int GetRealPluCnt(remote_global* ctx) {
  const itemz_tbl* t = ctx->pxItemzTbl;
  if (t == nullptr || t->items == nullptr) return 0;
  int64_t sum = 0;
  for (int i = 0; i < t->count; ++i) {
    const uint8_t* rec = t->items + size_t(i) * kItemzRecSize;
    // PLU lines standing with their own quantity, neither corrected nor voided.
    if (rec[0] == 0 && !(rec[2] & 0x03) && (rec[4] & 0x04)) sum += ItemI32(rec, 12) / 100;
  }
  return int(sum);
}

int32_t GetNetTax(const int32_t taxes[6]) {
  int32_t sum = 0;
  for (int i = 0; i < 6; ++i) sum += taxes[i];
  return sum;
}

int CheckBackupDown(const remote_global* ctx) { return g_backupDown[IsOrdContext(ctx) ? 1 : 0].load(); }

void SetBackupDown(const remote_global* ctx, bool down) { g_backupDown[IsOrdContext(ctx) ? 1 : 0] = down ? 1 : 0; }

// Writes single characters into a line the caller has prepared and adds no terminator, so marks
// needs room for at least 11 characters. Positions whose condition does not hold keep what the
// caller put there.
void ChkGrillMacMark(remote_global* ctx, char* marks) {
  if (ubSetMacFlag) marks[5] = 'M';
  if (ctx->ubGrillMode) marks[6] = 'G';
  // Whether checks are still mirrored on the backup master: "BO" while it
  // answers, "BF" once the last store or delete could not reach it.
  if (Opt(track::kShowBackupMasterDown)) {
    marks[9] = 'B';
    marks[10] = CheckBackupDown(ctx) ? 'F' : 'O';
  }
}

// Compares addresses, so a copy of a context matches neither.
int CheckPxgpMatch(const remote_global* ctx, int which) {
  return ctx == (which == 0 ? &xEcrGP : &xOrdGP) ? 1 : 0;
}

void ShowSplitPayAmt(remote_global* ctx) {
  char label[kDescriptorSize] = {};
  GetDescriptors(kTblDispMsg, 134, label);
  char amount[24];
  MakeAmtSym(ctx->aslSplitAmt[0], amount, 23, 0, 99);
  char text[96];
  // ubSplitIdx counts from 0, so the first of three payments shows as "(1 OF 3)".
  std::snprintf(text, sizeof text, "%s %s (%d OF %d)", label, amount, ctx->ubSplitIdx + 1, ctx->ubSplitCnt);
  DspNotification(ctx, text);
}


#include "engine/checks/delivery.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "engine/checks/check_open.h"
#include "engine/checks/check_service.h"
#include "engine/core/macro_state.h"
#include "engine/core/reg_checks.h"
#include "engine/kitchen/kitchen.h"
#include "platform/pwfail.h"
#include "platform/timer_wake.h"
#include "store/bcd.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/func_key.h"
#include "store/key_event.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/reg_num.h"

delivery_rec xDelivery{};

namespace {

constexpr int kRecSize = int(sizeof(delivery_rec));

constexpr int kOpFind = 0, kOpUpdate = 2, kOpAdd = 4;
constexpr int kCodeDeliveryList = 72;
constexpr int kCodeRecallChk0 = 196;  // + track 1..4
constexpr int kCodeParkOrder = 246;
constexpr int kMaxPriceLevel = 20;
constexpr int kMaxRegister = 32;

std::atomic<DeliverySendFn> g_send{nullptr};
// Scans and writes of the file are whole against the network task applying
// received records. Never held across a question or a send to another
// terminal (that terminal may be sending to us at the same time).
std::mutex g_fileLock;

delivery_rec* Records() { return reinterpret_cast<delivery_rec*>(FileAddr(F_DELIVERY)); }

// Number of DELIVERY records, 0 when none are allocated.
int RecordCount() {
  const alloc_para* a = MemAllocRec();
  if (a == nullptr || a->uwDelivery == 0 || paxFileTab == nullptr || Records() == nullptr) return 0;
  const file_entry& e = paxFileTab[F_DELIVERY];
  if (e.size != kRecSize) return 0;
  return e.max;
}

bool IsZero(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != 0) return false;
  return true;
}

bool IsFree(const delivery_rec& r) { return IsZero(r.aubAccount, sizeof r.aubAccount); }

// A usable account number: 10 decimal digits, not all zero.
bool ValidAccount(const uint8_t* number) { return BcdCheck(number, 5) == 0 && !IsZero(number, 5); }

// The fields other code reads as numbers hold what they claim, so a record
// from another terminal or an editor cannot make them read out of range.
bool ValidRecord(const delivery_rec& r) {
  if (!ValidAccount(r.aubAccount)) return false;
  if (r.uwPluCnt > kDeliveryPlus || r.ubOrderState > (kOrderParked | kOrderDue)) return false;
  if (!IsZero(reinterpret_cast<const uint8_t*>(r.acParkTime), sizeof r.acParkTime))
    for (char c : r.acParkTime)
      if (c < '0' || c > '9') return false;
  return BcdCheck(r.aubLoyalty, sizeof r.aubLoyalty) == 0 && BcdCheck(&r.ubPriceLevel, 1) == 0 &&
         BcdByte(r.ubPriceLevel) <= kMaxPriceLevel && BcdCheck(r.aubBirth, sizeof r.aubBirth) == 0 &&
         BcdCheck(r.aubSales, sizeof r.aubSales) == 0 && BcdCheck(r.aubAmount, sizeof r.aubAmount) == 0;
}

// The delete message: a free record carrying the number at bytes 5..9.
const uint8_t* DeleteNumber(const uint8_t* rec) { return rec + offsetof(delivery_rec, ulDocket); }

int Find(const delivery_rec* recs, int count, const uint8_t* number) {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(recs[i].aubAccount, number, 5) == 0) return i;
  return -1;
}

int FirstFree(const delivery_rec* recs, int count) {
  for (int i = 0; i < count; ++i)
    if (IsFree(recs[i])) return i;
  return -1;
}

// Writes one record whole: a cut-off write is rolled back at the next start.
int WriteRecord(int index, const void* rec) {
  PowerFailGuard guard;
  guard.keep(Records() + index, kRecSize);
  return PutFileRec(F_DELIVERY, uint16_t(index), 1, rec);
}

delivery_rec NewAccount(const uint8_t* number) {
  delivery_rec r{};
  std::memcpy(r.aubAccount, number, 5);
  return r;
}

// Account number as keyed digits, without leading zeros.
void AccountText(const uint8_t* number, char* text) {
  char digits[11] = {};
  Bcd2Str(digits, number, 10);
  const char* p = digits;
  while (*p == '0' && p[1] != '\0') ++p;
  std::memmove(text, p, std::strlen(p) + 1);
}

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

bool OnDeliveryTrack(const remote_global* ctx) {
  return OptBcdValue(smode::kDeliveryTrack) == ctx->ubCheckTrack + 1;
}

// xDelivery is the order of the open check. The delivery-open mark alone may
// stand from an earlier order; acting on it would change that account.
bool OrderOfOpenCheck(const remote_global* ctx) {
  return ctx->ubDeliveryOpen && CheckOpen(ctx) && OnDeliveryTrack(ctx) &&
         std::memcmp(ctx->aubCheckNo, xDelivery.aubAccount, 5) == 0;
}

// Find, and the offer to add the number when it is missing.
int FindAccount(const uint8_t* key, uint8_t* rec) {
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    if (const int i = Find(recs, count, key); i >= 0) {
      std::memcpy(rec, &recs[i], kRecSize);
      return i;
    }
    if (FirstFree(recs, count) < 0) return kErrBufferFull;
  }
  uint8_t yes = 0;
  if (AreUSureWithMsg("NOT EXIST\nADD NEW ACCOUNT?", 0, &yes, 0) < 0 || yes != 1) return kErrCancelled;
  const delivery_rec fresh = NewAccount(key);
  int slot;
  {
    // The file may have changed while the question stood.
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    if (const int i = Find(recs, count, key); i >= 0) {
      std::memcpy(rec, &recs[i], kRecSize);
      return i;
    }
    slot = FirstFree(recs, count);
    if (slot < 0) return kErrBufferFull;
    if (int rc = WriteRecord(slot, &fresh); rc < 0) return rc;
  }
  std::memcpy(rec, &fresh, kRecSize);
  UpDelivery(slot, rec);
  return 0;
}

int AddAccount(uint8_t* rec) {
  delivery_rec fresh{};
  int slot = -1;
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec* recs = Records();
    const int count = RecordCount();
    for (int i = 0; i < count && slot < 0; ++i) {
      if (!IsFree(recs[i])) continue;
      // The slot's position is the candidate number; one in use is skipped.
      uint8_t number[5] = {};
      uint64_t n = uint64_t(i) + 1;
      for (int b = 4; b >= 0; --b, n /= 100) number[b] = ToBcdByte(int(n % 100));
      if (Find(recs, count, number) >= 0) continue;
      fresh = NewAccount(number);
      if (int rc = WriteRecord(i, &fresh); rc < 0) return rc;
      slot = i;
    }
  }
  if (slot < 0) return kErrNoData;
  std::memcpy(rec, &fresh, kRecSize);
  UpDelivery(slot, rec);
  return 0;
}

int UpdateAccount(const uint8_t* key, const uint8_t* rec) {
  delivery_rec r;
  std::memcpy(&r, rec, kRecSize);
  // A record under another number would leave two accounts with one number.
  if (std::memcmp(r.aubAccount, key, 5) != 0 || !ValidRecord(r)) return kErrBadValue;
  int index;
  {
    std::lock_guard lock(g_fileLock);
    index = Find(Records(), RecordCount(), key);
    if (index < 0) return kErrNoData;
    if (int rc = WriteRecord(index, &r); rc < 0) return rc;
  }
  UpDelivery(index, rec);
  return index;
}

int DeleteAccount(const uint8_t* key) {
  int index;
  {
    std::lock_guard lock(g_fileLock);
    index = Find(Records(), RecordCount(), key);
    if (index < 0) return kErrNoData;
  }
  const delivery_rec r = NewAccount(key);
  if (int rc = DelDelivery(index, reinterpret_cast<const uint8_t*>(&r)); rc < 0) return rc;
  return index;
}

// Applies one received record; 0, or -5 when an added account has no slot.
int ApplyReceived(const delivery_rec& r) {
  delivery_rec* recs = Records();
  const int count = RecordCount();
  if (IsFree(r)) {
    const int i = Find(recs, count, DeleteNumber(reinterpret_cast<const uint8_t*>(&r)));
    if (i < 0) return 0;
    const delivery_rec none{};
    return WriteRecord(i, &none);
  }
  int i = Find(recs, count, r.aubAccount);
  if (i < 0) i = FirstFree(recs, count);
  if (i < 0) return kErrBufferFull;
  return WriteRecord(i, &r);
}

// A received record is either ignorable (first 10 bytes zero), a delete
// (zero account, a number at bytes 5..9) or an account.
bool ValidReceived(const delivery_rec& r) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
  if (IsZero(bytes, 10)) return true;
  if (IsFree(r)) return ValidAccount(DeleteNumber(bytes));
  return ValidRecord(r);
}

}  // namespace

void SetDeliverySend(DeliverySendFn fn) { g_send.store(fn); }

int DeliveryTableProc(int op, const uint8_t key[5], uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr) return kErrBadValue;
  if (op == kOpAdd) return AddAccount(rec);
  if (key == nullptr || !ValidAccount(key)) return kErrBadValue;
  if (op == kOpFind) return FindAccount(key, rec);
  if (op == kOpUpdate) return UpdateAccount(key, rec);
  return DeleteAccount(key);
}

int FindDelivery(const uint8_t key[5], uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || key == nullptr || !ValidAccount(key)) return kErrBadValue;
  std::lock_guard lock(g_fileLock);
  const int i = Find(Records(), RecordCount(), key);
  if (i < 0) return kErrNoData;
  std::memcpy(rec, &Records()[i], kRecSize);
  return i;
}

int RevDelivery(int index, const uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || index < 0 || index >= RecordCount()) return kErrNoData;
  {
    std::lock_guard lock(g_fileLock);
    if (int rc = WriteRecord(index, rec); rc < 0) return rc;
  }
  return UpDelivery(index, rec);
}

int UpDelivery(int index, const uint8_t* rec) {
  long from = OptBcdValue(smode::kIrcFromRegister);
  long to = OptBcdValue(smode::kIrcToRegister);
  // The network installs the sender; without it this is a lone terminal and
  // nothing is sent.
  const DeliverySendFn send = g_send.load();
  if (send == nullptr || rec == nullptr || from < 0 || to < 0 || (from == 0 && to == 0)) return 0;
  if (from == 0) from = 1;
  if (to == 0 || to > kMaxRegister) to = kMaxRegister;
  const int own = GetRegNum();
  // Best effort: an unreachable terminal keeps its old record until the
  // account next changes.
  for (long reg = from; reg <= to; ++reg)
    if (reg != own) send(int(reg), index, rec);
  return 0;
}

int DelDelivery(int index, const uint8_t* rec) {
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  if (rec == nullptr || index < 0 || index >= RecordCount()) return kErrNoData;
  delivery_rec message{};
  std::memcpy(&message.ulDocket, rec, 5);
  {
    std::lock_guard lock(g_fileLock);
    const delivery_rec none{};
    if (int rc = WriteRecord(index, &none); rc < 0) return rc;
  }
  return UpDelivery(index, reinterpret_cast<const uint8_t*>(&message));
}

int DeliveryIrc(int count, const uint8_t* records) {
  if (count <= 0) return 0;
  if (records == nullptr) return kErrBadValue;
  if (RecordCount() == 0) return kErrMemoryNotAllocated;
  // A malformed record refuses the message before anything of it is applied.
  for (int n = 0; n < count; ++n) {
    delivery_rec r;
    std::memcpy(&r, records + size_t(n) * kRecSize, kRecSize);
    if (!ValidReceived(r)) return kErrBadValue;
  }
  std::lock_guard lock(g_fileLock);
  for (int n = 0; n < count; ++n) {
    delivery_rec r;
    std::memcpy(&r, records + size_t(n) * kRecSize, kRecSize);
    if (IsZero(records + size_t(n) * kRecSize, 10)) continue;
    if (int rc = ApplyReceived(r); rc < 0) return rc;
  }
  return 0;
}

int RegFuncDelivery(remote_global* ctx, key_event* ev) {
  uwDeliverCnt = 0;
  uint8_t account[5] = {};
  // The account dialog marks the delivery order open, also when it is
  // cancelled.
  ctx->ubDeliveryOpen = 0;
  const int edited = EditDelivery(ctx, account, ev->acDigits);
  if (!IsOrdContext(ctx)) ctx->ubDeliveryOpen = 1;
  if (edited < 0) return edited;

  const long track = OptBcdValue(smode::kDeliveryTrack);
  if (track < 1 || track > 4) return kErrTrackingRegRequired;
  if (!ValidAccount(account)) return kErrBadValue;
  // The dialog leaves the account in xDelivery; make sure it is this one.
  if (std::memcmp(xDelivery.aubAccount, account, 5) != 0) {
    if (int rc = DeliveryTableProc(kOpFind, account, reinterpret_cast<uint8_t*>(&xDelivery)); rc < 0) return rc;
  }

  key_event recall{};
  recall.ulSource = 1;
  recall.swCode = int16_t(kCodeRecallChk0 + track);
  MakeCheckNo(account, recall.acDigits);
  const int opened = ChkFuncPbal(ctx, &recall);
  if (opened < 0) return opened;
  ctx->ubState = ST_START;  // as after the RECALL CHK key

  // Re-order counts of the last-orders screen: only for remembered PLUs.
  const int held = xDelivery.uwPluCnt <= kDeliveryPlus ? xDelivery.uwPluCnt : 0;
  int items = 0;
  for (int i = 0; i < kDeliveryItems; ++i) {
    if (i >= held) auwDeliveryCnt[i] = 0;
    if (auwDeliveryCnt[i] != 0) ++items;
  }
  if (items > 0) {
    std::memcpy(aubDeliveryPlu, xDelivery.aubPlu, sizeof aubDeliveryPlu);
    Mysm_p(MacSem());
    uwDeliverCnt = uint16_t(items);
    TimerWake();
  }
  return opened;
}

int RegFuncDeliveryList(remote_global* ctx, key_event* ev) {
  const int chosen = ShowDeliveryList();
  if (chosen <= 0) return kErrCancelled;
  const int count = RecordCount();
  if (count == 0) return kErrMemoryNotAllocated;
  if (chosen > count) return kErrNoData;
  delivery_rec r;
  if (int rc = GetFileRec(F_DELIVERY, uint16_t(chosen - 1), 1, &r); rc < 0) return rc;
  if (!ValidAccount(r.aubAccount)) return kErrNoData;
  key_event copy = *ev;
  copy.swCode = kCodeDeliveryList;
  copy.ubFlags = 0;
  copy.uwDecimals = 0;
  AccountText(r.aubAccount, copy.acDigits);
  return RegFuncDelivery(ctx, &copy);
}

int RegFuncParkOrder(remote_global* ctx, key_event*) {
  if (!OrderOfOpenCheck(ctx)) return kErrNotOpen;
  char entry[8] = {};
  char text[1] = "";
  if (GetNumInput("ORDER PARK TIME(HHMM)", entry, sizeof entry, text, 0, 2359, 4, 0, 0, 0, 0) < 0) return 0;
  if (std::strlen(entry) != 4) return kErrWrongValue;
  for (int i = 0; i < 4; ++i)
    if (entry[i] < '0' || entry[i] > '9') return kErrWrongValue;
  const int hour = (entry[0] - '0') * 10 + (entry[1] - '0');
  const int minute = (entry[2] - '0') * 10 + (entry[3] - '0');
  if (hour > 23 || minute >= 60) return kErrWrongValue;

  if (int rc = ChkFuncParkOrder(ctx); rc < 0) return rc;
  std::memcpy(xDelivery.acParkTime, entry, 4);
  xDelivery.ubOrderState = uint8_t((xDelivery.ubOrderState & ~kOrderDue) | kOrderParked);
  const int rc = DeliveryTableProc(kOpUpdate, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  return rc < 0 ? rc : 0;
}

int RegFuncServeOrder(remote_global* ctx, key_event*) {
  if (!CheckOpen(ctx)) return kErrNotOpen;
  if (!OrderOfOpenCheck(ctx)) {
    // Only a check of the delivery track is an account's order.
    if (!OnDeliveryTrack(ctx)) return kErrNotOpen;
    const int rc = DeliveryTableProc(kOpFind, ctx->aubCheckNo, reinterpret_cast<uint8_t*>(&xDelivery));
    if (rc < 0) return rc;
    ctx->ubDeliveryOpen = 1;
  }
  xDelivery.ubOrderState = uint8_t(xDelivery.ubOrderState & ~(kOrderParked | kOrderDue));
  const int rc = DeliveryTableProc(kOpUpdate, xDelivery.aubAccount, reinterpret_cast<uint8_t*>(&xDelivery));
  // The kitchen gets the parked items even when the account could not be written.
  ChkFuncServeOrder(ctx);
  return rc < 0 ? rc : 0;
}

int RegFuncParkServ(remote_global* ctx, key_event* ev) {
  if (strnlen(ev->acDigits, sizeof ev->acDigits) > 4) return kErrRangeOver;
  uint32_t amount = 0;
  if (int rc = ChkFuncStatus(ctx, ev->swCode, &amount, 1); rc < 0) return rc;
  uint8_t sizes[2] = {};
  int32_t order = 0;
  if (int rc = ChkInput(ev, sizes, &order, 0); rc < 0) return rc;
  if (std::strchr(ev->acDigits, '.') != nullptr || (ev->ubFlags & kKeyEvDecimalPoint)) return kErrBadValue;
  if (order == 0) order = 1;
  KvCommLine(ctx, uint32_t(order), ev->swCode == kCodeParkOrder ? 'C' : '6');
  char title[kErrTextLen + 1] = {};
  QuestionTitle(title, sizeof title);
  char name[kFuncNameLen + 1] = {};
  GetFuncDesc(name, ev->swCode, 0, 0, 0);
  DspMessageBox(ctx, title, name, 1);
  return 0;
}

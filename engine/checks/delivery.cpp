/*
 * Ties a delivery account to a check by using the account number as the check number, on the track
 * set in the options. The account key brings the account into the shared xDelivery record and
 * recalls its check through a key event built here; the list key ends in the same path. Parking
 * and serving then change the state bits in xDelivery and write the record back. Parking needs
 * xDelivery to match the open check already, while serving can reload it from the check number.
 */
#include "engine/checks/delivery.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <mutex>

#include "engine/checkfile/check_number.h"
#include "engine/checkfile/delivery_accounts.h"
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

namespace {

constexpr int kOpFind = 0, kOpUpdate = 2;
constexpr int kCodeDeliveryList = 72;
constexpr int kCodeRecallChk0 = 196;  // + track 1..4
constexpr int kCodeParkOrder = 246;

// Account number as keyed digits, without leading zeros.
void AccountText(const uint8_t* number, char* text) {
  char digits[11] = {};
  Bcd2Str(digits, number, 10);
  // The last digit is kept even when it is zero: 0000001234 becomes "1234" and ten zeros become
  // "0".
  const char* p = digits;
  while (*p == '0' && p[1] != '\0') ++p;
  std::memmove(text, p, std::strlen(p) + 1);
}

bool CheckOpen(const remote_global* ctx) { return ctx->ubChkOpen1 && ctx->ubChkOpen2; }

bool OnDeliveryTrack(const remote_global* ctx) {
  // The option counts tracks from 1 and ubCheckTrack from 0, so option 3 matches ubCheckTrack 2.
  return OptBcdValue(smode::kDeliveryTrack) == ctx->ubCheckTrack + 1;
}

// xDelivery is the order of the open check. The delivery-open mark alone may
// stand from an earlier order; acting on it would change that account.
bool OrderOfOpenCheck(const remote_global* ctx) {
  return ctx->ubDeliveryOpen && CheckOpen(ctx) && OnDeliveryTrack(ctx) &&
         std::memcmp(ctx->aubCheckNo, xDelivery.aubAccount, 5) == 0;
}

}  // namespace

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
  // This also bounds the recall code built below: tracks 1 to 4 give 197 to 200.
  if (track < 1 || track > 4) return kErrTrackingRegRequired;
  if (!ValidDeliveryAccount(account)) return kErrBadValue;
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
  // Counts the PLUs with a re-order count, not the pieces: with three PLUs held and counts 2, 0,
  // 1, items is 2. Counts from index held on are cleared because no PLU belongs to them; a
  // uwPluCnt above kDeliveryPlus is treated as none held.
  int items = 0;
  for (int i = 0; i < kDeliveryItems; ++i) {
    if (i >= held) auwDeliveryCnt[i] = 0;
    if (auwDeliveryCnt[i] != 0) ++items;
  }
  if (items > 0) {
    // The list is copied before uwDeliverCnt leaves the zero set on entry, so a nonzero count goes
    // with this order's PLUs.
    std::memcpy(aubDeliveryPlu, xDelivery.aubPlu, sizeof aubDeliveryPlu);
    Mysm_p(MacSem());
    uwDeliverCnt = uint16_t(items);
    TimerWake();
  }
  return opened;
}

int RegFuncDeliveryList(remote_global* ctx, key_event* ev) {
  // The choice counts from 1 while records count from 0, hence chosen - 1 in the read below.
  const int chosen = ShowDeliveryList();
  if (chosen <= 0) return kErrCancelled;
  const int count = DeliveryRecordCount();
  if (count == 0) return kErrMemoryNotAllocated;
  if (chosen > count) return kErrNoData;
  delivery_rec r;
  if (int rc = GetFileRec(F_DELIVERY, uint16_t(chosen - 1), 1, &r); rc < 0) return rc;
  if (!ValidDeliveryAccount(r.aubAccount)) return kErrNoData;
  // The account is put into a copy as if it had been keyed, so the caller's event stays unchanged.
  // Flags and decimals are cleared because they belong to the earlier entry.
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
  // Leaving the input ends the key without an error and without parking anything.
  if (GetNumInput("ORDER PARK TIME(HHMM)", entry, sizeof entry, text, 0, 2359, 4, 0, 0, 0, 0) < 0) return 0;
  if (std::strlen(entry) != 4) return kErrWrongValue;
  for (int i = 0; i < 4; ++i)
    if (entry[i] < '0' || entry[i] > '9') return kErrWrongValue;
  const int hour = (entry[0] - '0') * 10 + (entry[1] - '0');
  const int minute = (entry[2] - '0') * 10 + (entry[3] - '0');
  // The input range of 0 to 2359 still lets 1275 through; it is refused here for its 75 minutes.
  // Half past nine must be keyed as 0930, since four digits are required.
  if (hour > 23 || minute >= 60) return kErrWrongValue;

  // Parking comes first: if it fails, neither xDelivery nor the stored account is marked as
  // parked.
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
    // The check number serves as the account key here, which is why a check of another track is
    // turned away first.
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
  // No entry or a keyed 0 means order 1.
  if (order == 0) order = 1;
  KvCommLine(ctx, uint32_t(order), ev->swCode == kCodeParkOrder ? 'C' : '6');
  char title[kErrTextLen + 1] = {};
  QuestionTitle(title, sizeof title);
  char name[kFuncNameLen + 1] = {};
  GetFuncDesc(name, ev->swCode, 0, 0, 0);
  DspMessageBox(ctx, title, name, 1);
  return 0;
}

/*
 * Each step takes the value waiting in its scheduler slot, asks the operator if the record calls
 * for it, writes the level to the register context and stores it as the default. The slot is
 * cleared last and by value, so a change the timer task chooses during the question survives. A
 * refused or out-of-range value is cleared too and does not come back. Macros differ: their whole
 * queue is taken at once and each is served as a key.
 */
#include "engine/timeact/apply.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/core/key_serve.h"
#include "engine/sale/bottom_line.h"
#include "engine/timeact/scheduler.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/func_key.h"
#include "store/func_list.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/record_files.h"
#include "store/sysvars.h"

namespace {

constexpr int kSlotPrice = 0, kSlotScreen = 1, kSlotKbd = 2;
constexpr int kTimeActRecLen = 8, kTimeMacroRecLen = 6;
constexpr int kPriceRecords = 20, kScreenRecords = 201, kKbdRecords = 5, kMacroRecords = 99;
constexpr uint8_t kPromptFlag = 0x01;
constexpr uint8_t kMarkPrice = 2, kMarkKbd = 3;
constexpr int kFcFuncListNo = 243;
constexpr int kFcMacroBase = 400;
constexpr uint8_t kKeyEvTimeAct = 0x02;

// The price-level question is open (its hand-off code may arrive again
// under the box).
std::atomic<bool> g_priceAsking{false};

// The prompt flag of record `record` of a time-activation file, at byte `at`.
bool Prompted(int file, int record, int size, int at) {
  // A record that cannot be read, or a file with another record size, counts as no prompt, so the
  // change then goes ahead without a question.
  uint8_t rec[kTimeActRecLen] = {};
  if (GetFileRec(file, uint16_t(record), 1, rec) != 1 || paxFileTab[file].size != size) return false;
  return (rec[at] & kPromptFlag) != 0;
}

bool Confirmed(const char* format, int n) {
  char text[48];
  std::snprintf(text, sizeof text, format, n);
  // Starts at 0 so that only an explicit 1 from the dialog counts as consent.
  uint8_t yes = 0;
  AreUSureWithMsg(text, 0, &yes, 0);
  return yes == 1;
}

void ShowLevels(remote_global* ctx) {
  // Outside register mode only the redraw is skipped; the level itself has already changed.
  if (IsRegMode()) ShowBottomLine(ctx);
}

}  // namespace

void TimeActPrcProc(remote_global* ctx) {
  const uint16_t n = TimeActPending(kSlotPrice);
  // While the question is open a repeated hand-off returns here without clearing the slot, so the
  // first call still finds its value and no second box opens.
  if (n == 0 || g_priceAsking) return;
  bool yes = true;
  // Level n is kept in record n - 1: level 3 reads record 2 and tests bit 0 of its byte 3.
  if (n <= kPriceRecords && Prompted(F_TIMEACT_PRICE, n - 1, kTimeActRecLen, 3)) {
    g_priceAsking = true;
    yes = Confirmed("TIME ACTIVATE PRICE LEVEL#%d", n);
    g_priceAsking = false;
  }
  if (yes && n <= kPriceRecords) {
    ctx->ubPriceLevel = uint8_t(n);
    SetOptBcd(level::kDefaultPriceLevel, n);
    pxData[sysvar::kTimeActPrcLvl] = uint8_t(n);
    // Price and keyboard changes share this one mark byte, so it tells which of the two was
    // applied last.
    pxData[sysvar::kTimeActLvlMark] = kMarkPrice;
    ShowLevels(ctx);
  }
  ClearTimeActPending(kSlotPrice, n);
}

void TimeActRKbdProc(remote_global* ctx) {
  const uint16_t n = TimeActPending(kSlotKbd);
  if (n == 0) return;
  bool yes = true;
  if (n <= kKbdRecords && Prompted(F_TIMEACT_REALKBD, n - 1, kTimeActRecLen, 3))
    yes = Confirmed("TIME ACTIVATE KEYBOARD LEVEL#%d", n);
  if (yes && n <= kKbdRecords) {
    ctx->ubKbdLevel = uint8_t(n);
    SetOptBcd(level::kDefaultKeyboardLevel, n);
    pxData[sysvar::kTimeActKbdLvl] = uint8_t(n);
    pxData[sysvar::kTimeActLvlMark] = kMarkKbd;
    ShowLevels(ctx);
  }
  ClearTimeActPending(kSlotKbd, n);
}

void TimeActKbdProc(remote_global* ctx) {
  const uint16_t v = TimeActPending(kSlotScreen);
  if (v == 0) return;
  // Under a dialog the change waits: the scheduler offers it again.
  if (!MainDlgHasFocus()) return;
  // The slot holds the screen plus one because 0 means nothing waits: a value of 1 selects screen
  // 0, which the question shows as 1.
  const int s = v - 1;
  bool yes = s < kScreenRecords;
  if (yes && Prompted(F_TIMEACT_KEYBD, s, kTimeActRecLen, 3)) yes = Confirmed("TIME ACTIVATE SCREEN LEVEL#%d", s + 1);
  if (yes) {
    std::memset(ctx->aswFuncList, 0, sizeof ctx->aswFuncList);
    std::memset(ctx->aubFuncListNum, 0, sizeof ctx->aubFuncListNum);
    std::memset(ctx->aubFuncListFlag, 0, sizeof ctx->aubFuncListFlag);
    ctx->uwFuncListLevel = 0;
    // With a register state active the screen is changed by serving key 243 with the screen number
    // as its digits. In ST_NULL the list record is loaded and shown directly instead.
    if (ctx->ubState != ST_NULL) {
      key_event ev{};
      ev.ulSource = 1;
      ev.swCode = kFcFuncListNo;
      ev.ubFlags = kKeyEvTimeAct;
      std::snprintf(ev.acDigits, sizeof ev.acDigits, "%d", s);
      if (ServeKey(ctx, &ev, 0) < 0) yes = false;
    } else {
      func_list rec;
      if (GetFileRec(F_KEYLNK, uint16_t(s), 1, &rec) == 1) {
        SetFuncListNum(&ctx->aswFuncList[0], s);
        std::memcpy(pxData + sysvar::kActiveFuncList, &rec, sizeof rec);
        ScreenDisplay().SetMainKeyDesc(ctx, s);
      } else {
        yes = false;
      }
    }
    // The default follows only a change that succeeded, while the slot is cleared in either case,
    // so a failed one is not retried.
    if (yes) SetOptBcd(level::kDefaultScreen, s);
  }
  ClearTimeActPending(kSlotScreen, v);
}

void TimeActMacroProc(remote_global* ctx) {
  uint16_t queue[kTimeMacroQueue];
  // Emptying the queue before playing lets macros that fire meanwhile collect for a later
  // hand-off.
  const int count = TakeTimeMacros(queue);
  for (int i = 0; i < count; ++i) {
    if (ctx->ubOffMode) continue;
    const int n = queue[i];
    if (n < 1 || n > kMacroRecords) continue;
    uint8_t rec[kTimeMacroRecLen] = {};
    // The prompt flag is in the last byte of the six-byte macro record, not in byte 3 as for
    // levels. Macro 7 reads record 6 and is served as key 407.
    const bool ask = GetFileRec(F_TIMEACT_MACRO, uint16_t(n - 1), 1, rec) == 1 && (rec[5] & kPromptFlag);
    if (ask && !Confirmed("TIME ACTIVATE MACRO#%2d", n)) continue;
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(kFcMacroBase + n);
    // Each plays through before the next starts, so they play in the
    // order they fired (started together they would nest, the last first).
    ServeMacro(ctx, &ev);
  }
}

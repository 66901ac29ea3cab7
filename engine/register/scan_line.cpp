/*
 * Turns a received scan into a PLU key run through the dispatcher, and digits keyed before it into
 * a quantity through a direct X/TIME handler call, which passes no state table row.
 */
#include "engine/register/scan_line.h"

#include "devices/liquor.h"
#include "devices/scanner.h"
#include "devices/serial_rx.h"
#include "engine/register/dispatch.h"
#include "engine/register/key_input.h"
#include "engine/sale/bottom_line.h"
#include "engine/sale/sale.h"
#include "engine/sale/xtime.h"
#include "engine/tender/sale_end.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/key_event.h"
#include "store/options.h"
#include "store/semaphores.h"

namespace {

constexpr int kCodeXTime = 244, kCodePlu = 167;

}  // namespace

void DirectMultiplication(remote_global* ctx) {
  if (!Opt(gen::kDirectMultEnable) || ctx->ubEntryCnt == 0) return;
  if (ctx->ubState == ST_READY) {
    InitRegLCD(ctx);
    ShowBottomLine(ctx);
  }
  key_event ev{};
  if (InputManager(ctx, &ev, IK_CODE, 0, kCodeXTime) == 0) RegFuncXTime(ctx, &ev);
  ctx->ubMnmSettled = 0;
}

void RunScanLine(remote_global* ctx) {
  CloseScreenSaver();
  StartLiquorLine(ctx);
  if (!ctx->ubOffMode) {
    uwTimerWatchdog = 0;
    // The hold taken for this line is spent: the key takes the lock itself.
    if (ubObrSm == 1) ReleaseObrSm();
    // The flag is up only while this key is entered and processed, and it drops even when
    // InputManager refuses the code.
    ubScannerFlag = 1;
    key_event ev{};
    if (InputManager(ctx, &ev, IK_CODE, 0, kCodePlu) == 0) {
      CheckTendEnd(ctx, 0);
      ProcessKeys(ctx, &ev, 1);
    }
    ubScannerFlag = 0;
  }
  // Off mode arrives here too, so the line, the lock and the buffer are given back although no key
  // ran.
  EndLiquorLine();
  ReleaseObrSm();
  xTempSeialBuff.ubBusy = 0;
}

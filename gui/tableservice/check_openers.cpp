#include "gui/tableservice/check_openers.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "engine/checkfile/delivery_accounts.h"
#include "engine/sale/levels.h"
#include "gui/tableservice/delivery_dlg.h"
#include "gui/tableservice/deposit_dlg.h"
#include "gui/tableservice/seat_pay.h"
#include "gui/tableservice/split_check.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/key_event.h"

namespace {
constexpr int kCancelled = -302;
constexpr int kFcPriceLevel0 = 169;  // + level: PRICE LVL1..PRICE LVL20
}  // namespace

int RunSeatPay(remote_global* ctx, key_event* ev, int count, int last) {
  SeatPay dlg;
  dlg.SetContext(ctx);
  dlg.SetLineCount(count);
  dlg.win_create(0, last);
  // A part-paid sale pays the seat the engine chose.
  dlg.SetSelection(ctx->ubTendStep == 1 ? 1 : 0);
  dlg.exec();
  key_event result = dlg.Result();
  const int line = result.swSubCode;
  result.swSubCode = 0;
  if (ev != nullptr) *ev = result;
  return line;
}

void RunSplitCheck(remote_global* ctx, int count) {
  DspSplitChkDlg dlg;
  dlg.SetContext(ctx);
  dlg.SetPendingAdd(int16_t(count));
  if (int rc = dlg.DspSplitChk_win_create(); rc < 0) {
    DispErr(ctx, rc);
    return;
  }
  dlg.exec();
}

int RunDeposit(int32_t amounts[3]) {
  Deposit dlg;
  if (dlg.exec() != QDialog::Accepted) return kCancelled;
  dlg.GetValues(amounts);
  return 0;
}

int RunEditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) {
  ctx->ubDeliveryOpen = 0;
  Delivery dlg;
  dlg.SetOpen();
  if (preset != nullptr && preset[0] != '\0') dlg.SetCheckNo(preset);
  if (dlg.exec() != QDialog::Accepted) return kCancelled;
  uint8_t chosen[5] = {};
  dlg.GetAccountNo(chosen);
  // The dialog accepts only an account it opened: never the number 0.
  if (std::all_of(std::begin(chosen), std::end(chosen), [](uint8_t b) { return b == 0; })) return kCancelled;
  std::memcpy(account, chosen, sizeof chosen);
  const int level = dlg.PendingLevel();
  if (level != 0) {
    // The level in force comes back when the check ends.
    ctx->ubDlvPriceLevel = ctx->ubPriceLevel;
    key_event ev{};
    ev.ulSource = 1;
    ev.swCode = int16_t(kFcPriceLevel0 + level);
    RegFuncPriLevel(ctx, &ev);
  } else {
    ctx->ubDlvPriceLevel = 0;
  }
  return 0;
}

int RunShowDelivery(remote_global* ctx) {
  ctx->ubDeliveryOpen = 0;
  // Building the dialog clears the account buffer: the account goes back in.
  const delivery_rec kept = xDelivery;
  Delivery dlg;
  dlg.SetDisable();
  xDelivery = kept;
  ctx->ubDeliveryOpen = 1;
  dlg.StartTimer(500);
  return dlg.exec() == QDialog::Accepted ? 0 : kErrNotOpen;
}

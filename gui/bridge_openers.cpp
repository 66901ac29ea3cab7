// Openers of other subsystems' screens. Each screen belongs to its
// subsystem; until it is built its opener says so once and answers as the
// screen closed without a choice would.
#include "gui/bridge_openers.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <cstdlib>

#include "devices/net_setup.h"
#include "engine/checks/delivery.h"
#include "engine/core/handlers.h"
#include "gui/entry/not_available.h"
#include "gui/entry/num_entry_dialog.h"
#include "gui/gui_bridge.h"
#include "gui/tables/delivery_dlg.h"
#include "gui/tables/seat_pay.h"
#include "gui/tables/split_check.h"
#include "system/plu_list_dlg.h"
#include "store/context.h"
#include "store/key_event.h"
#include "store/reg_num.h"

namespace {
constexpr int kCancelled = -302;
constexpr int kFcPriceLevel0 = 169;  // + level: PRICE LVL1..PRICE LVL20
}  // namespace

int GuiBridge::ShowListCheck(const char*, const char* const*) {
  ShowNotAvailable(Missing::ListCheck);
  return -1;
}

int GuiBridge::ShowDeliveryList() {
  ShowNotAvailable(Missing::ListCheck, "DELIVERY LIST");
  return -1;
}

int GuiBridge::EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) {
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

int GuiBridge::ShowDelivery(remote_global* ctx) {
  ctx->ubDeliveryOpen = 0;
  const delivery_rec kept = xDelivery;
  Delivery dlg;
  dlg.SetDisable();
  xDelivery = kept;
  ctx->ubDeliveryOpen = 1;
  dlg.StartTimer(500);
  return dlg.exec() == QDialog::Accepted ? 0 : -187;  // "NOT OPEN"
}

int GuiBridge::ReadFingerprint(int) {
  ShowNotAvailable(Missing::FingerEnrolDlg);
  return 0;
}

int GuiBridge::DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t*, const int32_t*, int count,
                              int last) {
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

int GuiBridge::OpenTableInfo(key_event*, int) {
  ShowNotAvailable(Missing::TablePaymentDlg);
  return kCancelled;
}

void GuiBridge::GraphicSplit(remote_global* ctx, int count) {
  DspSplitChkDlg dlg;
  dlg.SetContext(ctx);
  dlg.SetPendingAdd(int16_t(count));
  if (int rc = dlg.DspSplitChk_win_create(); rc < 0) {
    ::DispErr(ctx, rc);
    return;
  }
  dlg.exec();
}

int GuiBridge::XTimeDisplayMain() {
  ShowNotAvailable(Missing::XTimeDsp);
  return 0;
}

int GuiBridge::ShowLastOrder() {
  ShowNotAvailable(Missing::LastOrder);
  return 0;
}

int GuiBridge::Search_Plu_Desc(uint8_t*) {
  ShowNotAvailable(Missing::SearchDescDlg);
  return kCancelled;
}

int GuiBridge::GetSideGrpPluCode(uint8_t* plu) {
  PluList dlg;
  if (dlg.exec() != QDialog::Accepted) return -1;
  dlg.GetPluCode(plu);
  return 0;
}

int GuiBridge::ResetMemAlloc() {
  ShowNotAvailable(Missing::MemAllocDlg);
  return kCancelled;
}

int DspIrcRegSetting() {
  constexpr uint8_t kModeRegister = Input_Num_Dlg::kModeRegister;
  char present[8];
  std::snprintf(present, sizeof present, "%d", GetRegNum());
  Input_Num_Dlg dlg;
  dlg.setMaxValue(32);
  dlg.setLineLength(2);
  dlg.setMinValue(1);
  dlg.setMode(kModeRegister);
  dlg.setValue(QString::fromLatin1(present));
  if (dlg.exec() != QDialog::Accepted) return kCancelled;
  char typed[8];
  dlg.getString(typed, sizeof typed);
  return SetRegister(std::atoi(typed));
}

void DspTouchTest() { ShowNotAvailable(Missing::TouchTestDlg); }

void DspIrcSysTest() { ShowNotAvailable(Missing::IrcTestDlg); }

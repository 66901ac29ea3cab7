// Openers of other subsystems' screens. Each screen belongs to its
// subsystem; the opener runs it modally and answers what the screen gave.
#include "gui/bridge_openers.h"

#include <QApplication>
#include <QString>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "devices/net_setup.h"
#include "gui/bridge_services.h"
#include "entry/dialog_services.h"
#include "entry/fingerenroldlg.h"
#include "entry/num_entry_dialog.h"
#include "entry/text_conv.h"
#include "gui/gui_openers.h"
#include "gui/gui_questions.h"
#include "gui/main_window.h"
#include "gui/reports/ej_select.h"
#include "gui/reports/xtime_display.h"
#include "gui/tableservice/check_openers.h"
#include "gui/tableservice/last_order.h"
#include "gui/tableservice/list_check.h"
#include "gui/tableservice/table_payment_dlg.h"
#include "program/memallocdlg.h"
#include "program/plu/searchdescdlg.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/input_rings.h"
#include "store/reg_num.h"
#include "system/hwtest/hw_tests.h"
#include "system/hwtest/irc_test_dlg.h"
#include "system/plu_list_dlg.h"

namespace {
constexpr int kCancelled = -302;
constexpr int kLastOrderCancelled = -23;
}  // namespace

int GuiQuestions::ShowListCheck(const char* heading, const char* const lines[7]) {
  SetDialogOpenFlag(true);
  ListCheck dlg(nullptr, "ListCheck", true, Qt::FramelessWindowHint);
  dlg.SetMode(0);
  dlg.PutChkLists(heading, lines);
  const int answer = dlg.exec();
  SetDialogOpenFlag(false);
  return answer;
}

int GuiQuestions::ShowDeliveryList() {
  SetDialogOpenFlag(true);
  ListCheck dlg(nullptr, "ListCheck", true, Qt::FramelessWindowHint);
  dlg.SetMode(1);
  const int answer = dlg.exec();
  SetDialogOpenFlag(false);
  return answer;
}

int GuiQuestions::EditDelivery(remote_global* ctx, uint8_t account[5], const char* preset) {
  return RunEditDelivery(ctx, account, preset);
}

int GuiQuestions::ShowDelivery(remote_global* ctx) { return RunShowDelivery(ctx); }

int GuiQuestions::ReadFingerprint(int code) {
  BridgeDialog open;
  FingerEnrolDlg dlg(nullptr, "FingerEnrolDlg", true, Qt::FramelessWindowHint);
  dlg.setCode(code, FingerEnrolDlg::kModeIdentify);
  return dlg.exec() == QDialog::Accepted ? dlg.getCode() : 0;
}

int GuiQuestions::DisplaySeatTtl(remote_global* ctx, key_event* ev, const int32_t*, const int32_t*, int count,
                              int last) {
  return RunSeatPay(ctx, ev, count, last);
}

int GuiQuestions::OpenTableInfo(key_event* ev, int) {
  TablePaymentDlg map(nullptr, "TablePaymentDlg", false);
  // The map covers the register screen: what its notification line says
  // (the change due, an error) goes on the map's message line. The running
  // total of the sale is not carried: the sale is over once the map opens
  // (after a store it would name the emptied sale, not the check stored).
  remote_global* ctx = GetECRpxgp();
  if (zoq9000Dialog* w = pxMainDialog; w != nullptr && ctx->ubNotifyKept) {
    char notice[kNotifyLen + 1] = "";
    w->GetNotification(ctx, notice);
    map.ShowNotice(toUniString(notice, 0));
  }
  if (map.exec() != QDialog::Accepted) return kCancelled;
  ubChkDallas = 0;
  if (ev != nullptr) map.GetTableinfo(ev);
  // The Dallas key that closed the map is read by the main window.
  if (map.ClosedByDallas()) PutEventBuff(HO_DALLAS);
  return 0;
}

bool GuiQuestions::LeaveTableMap() {
  auto* map = qobject_cast<TablePaymentDlg*>(QApplication::activeModalWidget());
  return map != nullptr && map->LeaveForModeLock();
}

void GuiQuestions::GraphicSplit(remote_global* ctx, int count) { RunSplitCheck(ctx, count); }

int GuiQuestions::XTimeDisplayMain() {
  XTimeDsp dlg;
  return dlg.exec();
}

int GuiOpeners::GetEJSelect() {
  // Widgets live in the GUI thread only: another task's run lists every kind.
  if (QThread::currentThread() != QCoreApplication::instance()->thread()) return ScreenOpenerRole::GetEJSelect();
  return RunEJSelect(QApplication::activeModalWidget());
}

int GuiOpeners::ShowLastOrder() {
  LastOrder dlg(nullptr, "LastOrder", true, Qt::FramelessWindowHint);
  return dlg.exec() == 0 ? 0 : kLastOrderCancelled;
}

int GuiOpeners::Search_Plu_Desc(uint8_t* plu) { return SearchDescDlg::Search_Plu_Desc(plu); }

int GuiOpeners::GetSideGrpPluCode(uint8_t* plu) {
  PluList dlg;
  if (dlg.exec() != QDialog::Accepted) return -1;
  dlg.GetPluCode(plu);
  return 0;
}

int GuiOpeners::ResetMemAlloc() { return DspMemAllocDlg(1) == QDialog::Accepted ? 0 : kCancelled; }

int DspMemAllocDlg(uint8_t mode) {
  return RunMemAllocDlg(MainWidget(), mode, [](MemAllocDlg& dlg) {
    // The close event is emitted in the network's task and reaches the
    // dialog queued, in the screen's task.
    QObject::connect(&xEventMessenger, &QEventPost::EventSignal, &dlg,
                     [&dlg] { dlg.MemAllocCloseHandler(slAllocErrCode.exchange(0)); });
  });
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

void DspTouchTest() { hwtest::RunTouchTest(nullptr); }

void DspIrcSysTest() { hwtest::RunIrcSysTest(); }

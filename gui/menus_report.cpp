// The report page (X and Z modes): the report groups, the cash declaration,
// the time clock edit, inventory edit and date and time buttons.
#include <cstdio>
#include <cstdlib>

#include "devices/device_layer.h"
#include "engine/core/reg_checks.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/reports/cash_declaration_dlg.h"
#include "gui/reports/report_select.h"
#include "program/employees/x_tmclkeditxz1dlg.h"
#include "program/employees/x_tmclkeditxz25dlg.h"
#include "program/items/x_editinvendlg.h"
#include "store/bridge.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/options.h"
#include "store/shell_state.h"
#include "system/hwtest/hw_tests.h"

namespace {

constexpr const char* apubTMClkEditMenu[] = {"X/Z1(DAILY) EDIT", "X/Z2 EDIT", "X/Z3 EDIT", "X/Z4 EDIT",
                                             "X/Z5 EDIT"};
constexpr int kReportGroups = 10;

// Counts decimal digits by repeated division: 250 becomes 25, 2, 0 and gives 3. Zero gives 0, not
// 1.
int Digits(unsigned n) {
  int d = 0;
  for (; n != 0; n /= 10) ++d;
  return d;
}

}  // namespace

void zoq9000Dialog::Rp_Main_Button_clicked(int n) {
  if (n < 1 || n > 15) return;
  // An order signal holds the report groups and the date and time off.
  if ((n <= kReportGroups || n == 14) && Shell().OrderBlock() != 0) return;
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  if (n <= kReportGroups) {
    // Buttons count from 1 and report groups from 0, so button 10 selects group 9.
    RunReportSelection(n - 1);
    return;
  }
  switch (n) {
    case 11:
      // Passing false means a system password sign-on does not help here; the bit must be set in
      // the authority level itself. The time clock edit does the same, while inventory edit lets
      // the system password through.
      if (!menus::HasPerm(ctx, menus::kCashDeclaration, false)) {
        menus::ShowErr(ctx, kErrInvalidAuthority);
        return;
      }
      func_idx = 0;
      if (Opt(drawer::kOpenDuringCashDeclaration)) {
        const int rc = ChkClerkDrw(ctx);
        // A negative result from the drawer check is shown as the error code, and the declaration
        // is not started.
        if (rc < 0) {
          menus::ShowErr(ctx, rc);
          return;
        }
      }
      RunCashDeclaration(ctx);
      break;
    case 12: TimeClockEdit(); break;
    case 13: EditInventoryItem(); break;
    case 14:
      // The clock setting asks for the authority itself, on every way to it.
      hwtest::RunRtcSet(this);
      break;
    default: break;  // 15: hidden
  }
}

void zoq9000Dialog::TimeClockEdit() {
  remote_global* ctx = GetECRpxgp();
  const alloc_para* alloc = MemAllocRec();
  const unsigned employees = alloc != nullptr ? alloc->uwEmployees : 0;
  for (;;) {
    const int level = menus::Popup(apubXModeLists[11], apubTMClkEditMenu, 5);
    if (level < 0) return;
    // Each X/Z level has its own bit, looked up by popup index. Testing the pointer first also
    // covers a missing record, for which employees was set to 0. A failed check returns to the
    // level list.
    if (alloc == nullptr || !(alloc->ubClkLvl & kLevelBit[level])) {
      menus::ShowErr(ctx, kErrMemoryNotAllocated);
      continue;
    }
    if (!menus::HasPerm(ctx, menus::kTimeClockEdit, false)) {
      menus::ShowErr(ctx, kErrInvalidAuthority);
      continue;
    }
    if (OptBcdValue(smode::kTimeInOutRegister) <= 0) {
      menus::ShowErr(ctx, kErrTimeInOutRegRequired);
      continue;
    }
    char text[] = "0";
    char employee[8] = {};
    if (GetNumInput("EMPLOYEE #", employee, sizeof employee, text, 1, employees, Digits(employees), 0, 0, 0, 0) < 0)
      continue;
    const int number = std::atoi(employee);
    const int master = int(OptBcdValue(smode::kTimeInOutRegister));
    // Level 0 is X/Z1 with its own dialog. The others share one that takes the level number, so
    // index 1 is passed as 2 for X/Z2.
    if (level == 0) RunTMClkEditXZ1Dlg(this, number, int(employees), master);
    else RunTMClkEditXZ25Dlg(this, number, int(employees), master, level + 1);
  }
}

void zoq9000Dialog::EditInventoryItem() {
  remote_global* ctx = GetECRpxgp();
  if (menus::HasPerm(ctx, menus::kInventoryEditX, true)) RunEditInvenDlg(this);
  else menus::ShowErr(ctx, kErrInvalidAuthority);
}

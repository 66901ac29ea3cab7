// The program menu (P mode): one handler per button of P_Main_ButtonGroup,
// its submenus, and the program-menu path the editors read.
#include <cstring>

#include "devices/device_layer.h"
#include "engine/totals/report_post.h"
#include "entry/dialog_services.h"
#include "gui/main_window.h"
#include "gui/menus.h"
#include "gui/reports/custom_rep_dlg.h"
#include "gui/reports/edit_rep_dlg.h"
#include "gui/reports/string_rep_dlg.h"
#include "program/employees/p_authoritydlg.h"
#include "program/employees/p_employeedlg.h"
#include "program/employees/p_grpbyempdlg.h"
#include "optmodel/item_texts.h"
#include "program/items/p_grppgmdlg.h"
#include "program/items/p_ingreddlg.h"
#include "program/items/p_mnmdlg.h"
#include "program/items/p_nonpludlg.h"
#include "program/items/p_plugrpdlg.h"
#include "program/items/prnbcode.h"
#include "program/menu_texts.h"
#include "program/options/sys_opt_dlg.h"
#include "optmodel/sys_opt_tables.h"
#include "program/p_pgmscandlg.h"
#include "program/pgmdowndlg.h"
#include "program/plu/p_copypgmdlg.h"
#include "program/plu/p_pludeletedlg.h"
#include "program/plu/p_pluquickdlg.h"
#include "program/plu/selectpludlg.h"
#include "program/routing/p_kproutdlg.h"
#include "program/routing/p_kvroutdlg.h"
#include "program/routing/p_prtcondlg.h"
#include "program/routing/p_prtroutdlg.h"
#include "reports/listings/plu_integrity.h"
#include "program/tables/p_msglogodlg.h"
#include "program/tables/p_msgrptdlg.h"
#include "program/tables/p_rcptabledlg.h"
#include "program/tables/p_taxpgmdlg.h"
#include "program/time/p_timeactdlg.h"
#include "program/time/p_timeprddlg.h"
#include "program/time/p_timesubdlg.h"
#include "store/bridge.h"
#include "store/default_texts.h"
#include "store/errors.h"
#include "store/mem_alloc.h"
#include "store/record_files.h"

using namespace itemtext;

namespace {

using menus::Popup;

// PluMenu switches on the position in this list, and entries 2 and 4 are also the titles of the
// delete and stock submenus, so a reordering has to be carried through to both uses.
constexpr const char* xPgm_PluGroup[] = {"PLU QUICK REGISTRATION", "PLU ADD & CHANGE",   "PLU DELETE",
                                         "PLU STATUS GROUP",       "PLU STOCK",          "PLU MINIMUM STOCK",
                                         "NON-PLU CODE",           "PLU INTEGRITY CHECK", "SELF-PRINT BARCODE FORMAT"};
constexpr const char* xPgm_PluDelete[] = {"PLU DELETE ONE BY ONE", "PLU DELETE BY RANGE"};
constexpr const char* xPluStockMenu[] = {"ADD", "OVERRIDE", "SUBTRACT"};
// Title, then the 11 prefixes.
constexpr const char* apubSelFuncDesc[] = {"FUNCTION KEY", "MACRO KEY", "KEY LINK LIST "};
constexpr const char* xPgm_Employee[] = {"EMPLOYEE", "AUTHORITY LEVEL", "GROUPS BY EMPLOYEE", "EMPLOYEE CARD"};
constexpr const char* xPgm_Reports[] = {"CUSTOM REPORT", "FINANCIAL REPORT", "EMPLOYEE REPORT", "STRING REPORT"};
constexpr const char* xPgm_Time[] = {"TIME PERIOD", "TIME ACTIVATED FUNCTIONS"};
// TimeActivatedMenu splits this list by position: the first five entries go to one editor, SHIFTS
// and KP TIME PERIOD to another.
constexpr const char* xTimeActMenu[] = {"PRICE LEVELS", "SCREEN LEVEL", "KEYBOARD LEVEL", "MACROS",
                                        "STRING REPORTS", "SHIFTS",     "KP TIME PERIOD"};
constexpr const char* xPgm_Prd_Igd[] = {"EDIT INGREDIENT", "RECIPE TABLE", "PRODUCT MIX ITEMS",
                                        "PRODUCT MIX GROUP TIME PERIODS"};
// Title, then the routings.
constexpr const char* xRouteMenu[] = {"PRINTER & KV ROUTING MENU", "SYSTEM PRINTER CONFIGURATION",
                                      "KITCHEN VIDEO ROUTING",     "KITCHEN PRINTER ROUTING",
                                      "RECEIPT PRINTER ROUTING",   "DETAIL PRINTER ROUTING"};
constexpr const char* xPgm_Copy[] = {"COPY PLU", "COPY PLU STATUS GROUP", "COPY GROUPS BY EMPLOYEE",
                                     "PROGRAM DOWNLOAD"};

// Function lists of GetItemList: function keys, macro keys, key link lists.
constexpr uint16_t kItemListKinds[] = {40, 105, 106};

// The pole display message: the first 25 characters of display text 289.
constexpr int kPoleMsgRecord = 289;
// Must not exceed kRegDisMsgLen, because PoleDisplayMessage clears and copies this many bytes at
// the start of a record buffer of that size.
constexpr int kPoleMsgLen = 25;

// Stands in a value-initialised record when there is no allocation record, so the menus can test a
// count or flag without a null check of their own and end up in their "not allocated" branch.
const alloc_para& Alloc() {
  static const alloc_para none{};
  const alloc_para* a = MemAllocRec();
  return a != nullptr ? *a : none;
}

// Shows -86 and answers false when nothing of it is allocated.
bool Allocated(remote_global* ctx, bool allocated) {
  if (!allocated) menus::ShowErr(ctx, kErrMemoryNotAllocated);
  return allocated;
}

// The PLU picker under menu code `code`. A code above the bottom one is
// pushed here; the picker pops it when it closes.
void RunPluPicker(remote_global* ctx, uint16_t code, uint16_t caller) {
  // The bottom code is already in slot 0, put there by PluMenu, so pushing it again would make the
  // path one level too deep.
  if (code != menus::kPathPlu) {
    // With a full path the picker is not opened at all, unlike PathPush, which lets its editor run
    // without the push. Opening it here would let its pop on closing remove a level that was never
    // added.
    if (ctx->uwPgmDepth + 1 >= kPgmPathLen) return;
    ctx->auwPgmPath[++ctx->uwPgmDepth] = code;
  }
  SelectPluDlg dlg(MainWidget(), nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
  // The caller values overlap: 3 stands for both delete and stock subtract, and 1 for both add and
  // change and stock add. The menu code in the path is what differs between them.
  dlg.callerValue = caller;
  dlg.exec();
}

void PluDeleteMenu(remote_global* ctx) {
  for (;;) {
    const int choice = Popup(xPgm_PluGroup[2], xPgm_PluDelete, 2);
    if (choice < 0) return;
    if (choice == 0) {
      // The path is pushed inside RunPluPicker, so no PathPush may be added around this call; the
      // code would then be on the path twice.
      RunPluPicker(ctx, menus::kPathPluDelete, 3);
      continue;
    }
    // Declared before the dialog and therefore destroyed after it, so the delete code stays on the
    // path for the dialog's whole life.
    menus::PathPush path(ctx, menus::kPathPluDelete);
    P_PluDeleteDlg dlg(MainWidget(), nullptr, true, Qt::Dialog | Qt::FramelessWindowHint);
    dlg.mode = P_PluDeleteDlg::kModeRange;
    dlg.PluDelete_win_create();
    dlg.exec();
  }
}

void PluStockMenu(remote_global* ctx) {
  // Same order as xPluStockMenu, since the popup's index picks the entry: choice 1, OVERRIDE,
  // tests kNoStockOverride.
  static constexpr menus::Perm kForbids[] = {menus::kNoStockAdd, menus::kNoStockOverride, menus::kNoStockSubtract};
  for (;;) {
    const int choice = Popup(xPgm_PluGroup[4], xPluStockMenu, 3);
    // Leaves by break, not return, so that CopyStocks below runs once when the menu closes, even
    // if no stock was edited.
    if (choice < 0) break;
    // Tested on each choice, not once on entry, because the three actions have separate bans. A
    // refusal shows the error and brings the popup back. An allowed choice passes 1, 2 or 3 to the
    // picker for add, override or subtract.
    if (menus::Forbidden(ctx, kForbids[choice], true)) menus::ShowErr(ctx, kErrInvalidAuthority);
    else RunPluPicker(ctx, menus::kPathPluStock, uint16_t(choice + 1));
  }
  CopyStocks(ctx);
}

void PluMenu(remote_global* ctx) {
  // Fills the bottom slot without touching the depth, which the button handler has just set to 0.
  // The submenus push their own code above it, so the stock picker runs with the path 30, 35.
  ctx->auwPgmPath[0] = menus::kPathPlu;
  for (;;) {
    const int choice = Popup(xPgmMenu[0], xPgm_PluGroup, 9);
    switch (choice) {
      case 0: RunPluQuick(MainWidget()); break;  // refuses a level with "43." itself
      case 1: RunPluPicker(ctx, menus::kPathPlu, 1); break;
      case 2: PluDeleteMenu(ctx); break;
      case 3:
        if (Alloc().uwPluStatus == 0) menus::ShowErr(ctx, kErrWrongFile);
        else RunPluGrpEditor(MainWidget(), 0);
        break;
      case 4: PluStockMenu(ctx); break;
      case 5: RunPluPicker(ctx, menus::kPathPluMinStock, 0); break;
      case 6:
        // The list of code formats comes back after each editor, and closing it returns to the PLU
        // menu. Entry 0 of xNonPluMenu is the title, so the popup starts at entry 1 and format
        // counts from 0.
        for (int format; (format = Popup(xNonPluMenu[0], xNonPluMenu + 1, 11)) >= 0;)
          RunNonPluEditor(MainWidget(), format);
        break;
      case 7: CheckPluIntegrity(ctx); break;
      case 8: RunPrnBcodeEditor(MainWidget()); break;
      default: return;
    }
  }
}

void FunctionKeyMenu() {
  for (;;) {
    // The whole array is passed because its first element is already a choice; the title comes
    // from xPgmMenu. The index also selects from kItemListKinds, so MACRO KEY, index 1, asks for
    // list 105. Both arrays must keep the same order.
    const int choice = Popup(xPgmMenu[2], apubSelFuncDesc, 3);
    if (choice < 0) return;
    GetItemList(kItemListKinds[choice], 0, 0, 0);
  }
}

void SystemOptionMenu() {
  for (;;) {
    const int choice = Popup(xSysOptMenu[0], xSysOptMenu + 1, 13);
    if (choice < 0) return;
    // The editor's menu numbers start at 1 while the popup counts from 0: the first of the 13
    // entries opens menu 1, the last one menu 13.
    RunSysOptEditor(MainWidget(), uint16_t(choice + 1));
  }
}

void EmployeeMenu(remote_global* ctx) {
  for (;;) {
    switch (Popup(xPgmMenu[4], xPgm_Employee, 4)) {
      case 0:
        if (menus::HasPerm(ctx, menus::kEmployeeEdit, true)) RunEmployeeEditor(MainWidget());
        else menus::ShowErrWithTitle(ctx, xPgm_Employee[1], kErrInvalidAuthority);
        break;
      case 1:
        if (menus::HasPerm(ctx, menus::kAuthorityEdit, true)) RunAuthorityEditor(MainWidget());
        else menus::ShowErrWithTitle(ctx, xPgm_Employee[1], kErrInvalidAuthority);
        break;
      case 2:
        // Masking leaves a nonzero value when the flag is set, which converts to true for
        // Allocated. With no allocation record the flag is clear and the error appears.
        if (Allocated(ctx, Alloc().ubFlags1 & kAllocGrpByEmp)) RunGrpByEmpEditor(MainWidget());
        break;
      case 3: RunSysOptEditor(MainWidget(), kMenuEmpCard); break;
      default: return;
    }
  }
}

void ReportsMenu(QWidget* parent) {
  for (;;) {
    const int choice = Popup(xPgmMenu[5], xPgm_Reports, 4);
    if (choice < 0) return;
    if (choice == 0) RunCustomRep(parent);
    else if (choice == 3) RunStringRep(parent);
    else RunEditRep(parent, choice);  // 1 financial, 2 employee
  }
}

void TimeActivatedMenu() {
  for (;;) {
    const int choice = Popup(xPgm_Time[1], xTimeActMenu, 7);
    if (choice < 0) return;
    // The index is handed on unchanged in both branches, so the second editor receives 5 for
    // SHIFTS and 6 for KP TIME PERIOD, not numbers starting at 0.
    if (choice < 5) RunTimeActEditor(MainWidget(), uint16_t(choice));
    else RunTimeSubEditor(MainWidget(), uint16_t(choice));
  }
}

void TimeMenu(remote_global* ctx) {
  for (;;) {
    const int choice = Popup(xPgmMenu[6], xPgm_Time, 2);
    if (choice < 0) return;
    if (choice == 0) {
      // The guard ends with this block, after the editor has returned, so code 63 is off the path
      // again before the popup reappears.
      menus::PathPush path(ctx, menus::kPathTimePeriod);
      RunTimePrdEditor(MainWidget());
    } else {
      TimeActivatedMenu();
    }
  }
}

void ProductMenu(remote_global* ctx) {
  for (;;) {
    switch (Popup(xPgmMenu[7], xPgm_Prd_Igd, 4)) {
      case 0:
        // Allocation is checked before authority, so a missing ingredient file is reported as such
        // whoever is signed on. This break leaves the switch, not the loop, and the popup is shown
        // again.
        if (!Allocated(ctx, Alloc().uwIngredients != 0)) break;
        if (menus::HasPerm(ctx, menus::kInventoryEditP, true)) RunIngredEditor(MainWidget());
        else menus::ShowErr(ctx, kErrInvalidAuthority);
        break;
      case 1:
        if (Allocated(ctx, Alloc().uwRecipes != 0)) RunRcpTableEditor(MainWidget(), 0);
        break;
      case 2:
        if (Allocated(ctx, Alloc().uwPmixGroups != 0)) RunMnMEditor(MainWidget(), kMnMModePmix, 0);
        break;
      // The editor is the one TimeMenu opens, but here it runs without kPathTimePeriod on the
      // path.
      case 3: RunTimePrdEditor(MainWidget()); break;
      default: return;
    }
  }
}

// Edits the pole display message; the rest of its record is kept.
void PoleDisplayMessage() {
  uint8_t record[kRegDisMsgLen] = {};
  // Without a record that could be read there is nothing to preserve, so the function gives up
  // before asking for any text.
  if (GetFileRec(F_DISP_MSG, kPoleMsgRecord, 1, record) != 1) return;
  // One byte longer than the message and zeroed, so the 25 characters copied from the record,
  // which need not end in a zero, form a terminated string.
  char current[kPoleMsgLen + 1] = {};
  std::memcpy(current, record, kPoleMsgLen);
  char result[kPoleMsgLen + 1] = {};
  if (GetStrInput(xMsgMenu[8], current, result, sizeof result, kPoleMsgLen, 0, 1, 0) < 0) return;
  // Clears the old message first so that a shorter one leaves no tail: "HELLO" is stored as 5
  // characters followed by 20 zero bytes. Bytes from 25 on go back as they were read.
  std::memset(record, 0, kPoleMsgLen);
  std::memcpy(record, result, std::strlen(result));
  PutFileRec(F_DISP_MSG, kPoleMsgRecord, 1, record);
}

void MessagesMenu() {
  for (;;) {
    const int choice = Popup(xPgmMenu[9], xMsgMenu, 9);
    switch (choice) {
      // The entries open their editor with the message kind code.
      case 0: RunMsgLogoEditor(MainWidget(), kMsgLogo); break;
      // Three neighbouring entries map to consecutive kind codes from kMsgEndorse: choice 5 gives
      // kMsgEndorse + 1. The codes must stay in the order of the menu.
      case 4: case 5: case 6: RunMsgLogoEditor(MainWidget(), uint16_t(kMsgEndorse + choice - 4)); break;
      case 1: case 2: RunMsgRptEditor(MainWidget(), uint16_t(choice)); break;
      case 7: RunMsgRptEditor(MainWidget(), kMsgAlpha); break;
      case 3:
        for (int kind; (kind = Popup(xMsgMenu[3], xRepDescMenu, 2)) >= 0;)
          RunMsgRptEditor(MainWidget(), uint16_t(kMsgFinRpt + kind));
        break;
      case 8: PoleDisplayMessage(); break;
      default: return;
    }
  }
}

void RoutingMenu() {
  for (;;) {
    const int choice = Popup(xRouteMenu[0], xRouteMenu + 1, 5);
    switch (choice) {
      case 0: RunPrtConEditor(MainWidget()); break;
      case 1: RunKVRoutEditor(MainWidget()); break;
      case 2: RunKPRoutEditor(MainWidget()); break;
      case 3: case 4: RunPrtRoutEditor(MainWidget(), choice); break;
      default: return;
    }
  }
}

void FileMenu() {
  for (;;) {
    const int choice = Popup(xPgmMenu[12], xPgm_Copy, 4);
    if (choice < 0) return;
    // PROGRAM DOWNLOAD shares the list with the three copy functions but has its own dialog; the
    // copy dialog receives 0 to 2 as the kind of copy.
    if (choice == 3) RunPgmDownDlg(MainWidget());
    else RunCopyPgm(MainWidget(), choice);
  }
}

}  // namespace

void zoq9000Dialog::P_Main_ButtonGroup_clicked(int id) {
  if (id < 0 || id >= 15) return;
  doTouchBuzzer();
  remote_global* ctx = GetECRpxgp();
  // Each button starts from an empty path, so a level left behind by an earlier menu cannot shift
  // the codes the next editor reads. It must come before the switch, as the submenus push from
  // this depth.
  ctx->uwPgmDepth = 0;
  switch (id) {
    case 0: PluMenu(ctx); break;
    case 1: RunGrpPgmEditor(this, 0); break;
    case 2: FunctionKeyMenu(); break;
    case 3: SystemOptionMenu(); break;
    case 4: EmployeeMenu(ctx); break;
    case 5: ReportsMenu(this); break;
    case 6: TimeMenu(ctx); break;
    case 7: ProductMenu(ctx); break;
    case 8: RunTaxPgmEditor(this); break;
    case 9: MessagesMenu(); break;
    case 10: RoutingMenu(); break;
    case 11: RunMnMEditor(this, kMnMModePromotion, 0); break;
    case 12: FileMenu(); break;
    case 13: RunPgmScan(this); break;
    case 14: break;  // ETC: hidden, the key click only
  }
}

/*
 * Connects dialogs to the hooks through which other layers open them. It registers functions and
 * captureless lambdas, so those layers can call a dialog without naming its header.
 */
#include "gui/program_editors.h"

#include "entry/dialog_services.h"
#include "entry/select_func_dlg.h"
#include "program/employees/p_jobpayeditdlg.h"
#include "program/item_links.h"
#include "program/items/prnbcode.h"
#include "program/macro/p_funcmacrodlg.h"
#include "program/options/func_opt_dlg.h"
#include "program/plu/p_pluquickdlg.h"
#include "program/options/sys_opt_dlg.h"
#include "program/plu/quick_openers.h"
#include "program/routing/p_prtcondlg.h"
#include "store/input_rings.h"
#include "system/keylayout/s_keyrelocationdlg.h"
#include "system/port_sel_dlg.h"
#include "system/quick_menu.h"

void InstallProgramEditors() {
  SetSelectFuncEditors({.funcOpt = RunFuncOptDlg, .funcMacro = RunFuncMacroDlg});
  // MainWidget() is evaluated when the tare hook runs, not here, so the parent is the one current
  // at that time.
  SetFuncOptHooks({.ports = [] { return GetPortNum(0); },
                   .tare = [] { RunJobPayEditor(MainWidget(), P_JobPayEditDlg::kModeTare); }});
  SetPrnBcodePortChooser([] { return GetPortNum(0); });
  SetSysOptPortList([] { return GetPortNum(0); });
  links::SetKeyDesignerOpener(RunKeyRelocationDlg);
  SetQuickPluOpener([](QWidget* parent) { RunPluQuick(parent); });
  // Passes the caller's value on, where the port choosers above ask with a fixed 0.
  SetRoutingPortChooser([](unsigned short reg) { return GetPortNum(reg); });
  quick::SetMakeMenuHook(&quick_menu::MakeMenu);
}

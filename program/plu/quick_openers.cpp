/*
 * Opens two screens for the quick registration: the stock dialog on a given PLU, and a touch-key
 * set-up reached through a replaceable hook.
 */
#include "program/plu/quick_openers.h"

#include <cstring>

#include "entry/not_available.h"
#include "program/plu/p_plustockdlg.h"

namespace quick {

int RunStockDialog(QWidget* parent, const uint8_t code[9]) {
  uint8_t shown[9];
  std::memcpy(shown, code, sizeof shown);
  uint8_t* const before = PluCode;
  PluCode = shown;
  P_PluStockDlg dlg(parent);
  dlg.menuCode = P_PluStockDlg::kMenuStock;
  dlg.PluStock_cmd = P_PluStockDlg::kCmdOverride;
  dlg.fileNo = 97;  // PLU_STK
  const int rc = dlg.PluStock_win_create(P_PluStockDlg::kMenuStock);
  if (rc >= 0) dlg.exec();
  // Put back once the dialog has run, because shown is a local array and PluCode would otherwise
  // point at dead stack memory.
  PluCode = before;
  return rc < 0 ? rc : 0;
}

namespace {
MakeMenuHook g_makeMenu = nullptr;
}  // namespace

void SetMakeMenuHook(MakeMenuHook hook) { g_makeMenu = hook; }

void RunMakeMenu(QWidget* parent) {
  if (g_makeMenu != nullptr)
    g_makeMenu(parent);
  else
    ShowNotAvailable("MAKE MENU");
}

}  // namespace quick

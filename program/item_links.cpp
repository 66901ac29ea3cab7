#include "program/item_links.h"

#include "gui/entry/not_available.h"
#include "program/items/p_mnmdlg.h"

namespace links {

void RunGroupEditor(QWidget* /*parent*/, int /*group*/) { ShowNotAvailable(Missing::P_GrpPgmDlg); }

void RunStatusGroupEditor(QWidget* /*parent*/, int /*group*/) { ShowNotAvailable(Missing::P_PluGrpDlg); }

void RunMixMatchEditor(QWidget* parent, int mode, int table) { RunMnMEditor(parent, mode, table); }

void RunRecipeEditor(QWidget* /*parent*/, int /*recipe*/) { ShowNotAvailable(Missing::P_RcpTableDlg); }

void RunKeyDesigner(QWidget* /*parent*/, int /*screen*/) { ShowNotAvailable(Missing::S_KeyRelocationDlg); }

}  // namespace links

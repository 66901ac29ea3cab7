/*
 * Passes each request on to the run function of the editor concerned, so that callers need none of
 * the editors' headers. The key designer is reached through a pointer set at run time instead.
 */
#include "program/item_links.h"

#include "entry/not_available.h"
#include "program/items/p_grppgmdlg.h"
#include "program/items/p_mnmdlg.h"
#include "program/items/p_plugrpdlg.h"
#include "program/tables/p_rcptabledlg.h"

namespace links {

void RunGroupEditor(QWidget* parent, int group) { RunGrpPgmEditor(parent, group); }

void RunStatusGroupEditor(QWidget* parent, int group) { RunPluGrpEditor(parent, group); }

void RunMixMatchEditor(QWidget* parent, int mode, int table) { RunMnMEditor(parent, mode, table); }

void RunRecipeEditor(QWidget* parent, int recipe) { RunRcpTableEditor(parent, recipe); }

namespace {
KeyDesignerOpener g_keyDesigner = nullptr;
}  // namespace

// A later call replaces the earlier opener.
void SetKeyDesignerOpener(KeyDesignerOpener opener) { g_keyDesigner = opener; }

void RunKeyDesigner(QWidget* parent, int screen) {
  if (g_keyDesigner) g_keyDesigner(parent, screen);
  else ShowNotAvailable("SCREEN DESIGNER");
}

}  // namespace links

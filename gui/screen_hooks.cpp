/*
 * Registers the screen's callbacks for the lower layers; the main window pointer is read at each
 * lookup, not here.
 */
#include "gui/screen_hooks.h"

#include "entry/dialog_services.h"
#include "gui/gui_bridge.h"
#include "gui/main_window.h"
#include "gui/program_editors.h"
#include "system/ftp/ftp_rep_msg_dlg.h"

void InstallScreenHooks() {
  InstallProgramEditors();
  InstallNumEntryLinks();
  SetMainWidgetLookup([]() -> QWidget* { return pxMainDialog.load(); });
  InstallFtpSendView();
}

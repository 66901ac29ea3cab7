/*
 * Both functions only pass on to installers: the terminal's hooks go in on every call, the
 * screen's only on request.
 */
#include "app/wiring.h"

#include "devices/device_layer.h"
#include "gui/bridge_services.h"
#include "gui/screen_hooks.h"
#include "reports/terminal_hooks.h"

void WireTerminal(bool screen) {
  InstallTerminalHooks();
  if (screen) InstallScreenHooks();
}

void WireTerminalWindow(QWidget* window) {
  InstallScreenGrabber(window);
  SetPrtScreenAction(&PrtScreenAction);
}

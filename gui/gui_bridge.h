// The screen's implementation of the bridge: one class per role, put
// together here (the roles are virtual bases of Bridge, so each role's
// class overrides the methods of its own role). Install it with SetBridge in
// the GUI thread; every box opens and closes inside the call that shows it.
//
// The engine-facing free functions of store/bridge_*.h have already applied
// the handheld-order rule, looked up and cut the texts and dropped the codes
// that show nothing; what reaches these methods is to be shown.
#pragma once
#include "gui/gui_display.h"
#include "gui/gui_openers.h"
#include "gui/gui_questions.h"
#include "gui/gui_shell.h"
#include "gui/gui_timeclock.h"
#include "store/bridge.h"

class GuiBridge : public Bridge,
                  public GuiDisplay,
                  public GuiQuestions,
                  public GuiTimeClock,
                  public GuiOpeners,
                  public GuiShell {
 public:
  // Constructed in the GUI thread, which then runs the timers it starts.
  // The screen's hooks are the wiring's (InstallScreenHooks).
  GuiBridge();
  ~GuiBridge() override;
};

// The screen's bridge now constructed (the last one made), or null: the main
// window's slots reach the boxes through it.
GuiBridge* TheGuiBridge();

// Wires the numeric entry to the scanner: a prompt asked with the scan
// argument takes the code the scanner's receive task hands to the screen
// (xObrManager's ObrActive) and releases the scanner hand-off once it took
// it. The dialog's own key scan (mode 255) stays unwired: the main window's
// key scan already sends the terminal's keys to the dialog in focus.
void InstallNumEntryLinks();

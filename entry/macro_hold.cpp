/*
 * Ties the shared ubMacroStop flag to a dialog's showing and ending.
 */
#include "entry/macro_hold.h"

#include "store/input_rings.h"

void MacroHold::Hold() {
  // A repeated Hold must not record its own 1 as found.
  if (!held_) found_ = ubMacroStop;
  held_ = true;
  ubMacroStop = 1;
}

void MacroHold::Release() {
  if (!held_) return;
  held_ = false;
  ubMacroStop = end_ == End::kAsFound ? found_ : 0;
}

void EntryDialog::done(int result) {
  macros_.Release();
  // A dialog shown again then holds again.
  letGo_ = false;
  QDialog::done(result);
}

void EntryDialog::showEvent(QShowEvent* event) {
  if (!letGo_) macros_.Hold();
  QDialog::showEvent(event);
}

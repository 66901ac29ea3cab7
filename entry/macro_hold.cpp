#include "entry/macro_hold.h"

#include "store/input_rings.h"

void MacroHold::Hold() {
  held_ = true;
  ubMacroStop = 1;
}

void MacroHold::Release() {
  if (!held_) return;
  held_ = false;
  ubMacroStop = 0;
}

void EntryDialog::done(int result) {
  macros_.Release();
  QDialog::done(result);
}

void EntryDialog::showEvent(QShowEvent* event) {
  macros_.Hold();
  QDialog::showEvent(event);
}

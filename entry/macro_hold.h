// Macro playback held while a dialog stands. The hold is one flag
// (ubMacroStop), not a count: a box opened over a dialog releases it when
// the box closes, and the dialog below takes it again where playback must
// stay stopped while it stands.
#pragma once
#include <QDialog>

// Holds the flag from Hold() until Release() or its own end; a hold that
// was released (or never taken) leaves the flag to whoever holds it now.
class MacroHold {
 public:
  MacroHold() = default;
  ~MacroHold() { Release(); }
  MacroHold(const MacroHold&) = delete;
  MacroHold& operator=(const MacroHold&) = delete;

  void Hold();
  void Release();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

// A dialog that holds macro playback from its construction (and again when
// it is shown) until it ends (done(): accept, reject or a result of its own)
// or is destroyed.
class EntryDialog : public QDialog {
 public:
  explicit EntryDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
      : QDialog(parent, flags) {
    macros_.Hold();
  }
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Takes the hold again: after a box over the dialog let playback go on,
  // or before the dialog is shown.
  void HoldMacros() { macros_.Hold(); }
  // Lets playback go on while the dialog still stands.
  void ReleaseMacros() { macros_.Release(); }
  bool MacrosHeld() const { return macros_.held(); }

 private:
  MacroHold macros_;
};

// Macro playback held while a dialog stands. The hold is one flag
// (ubMacroStop), not a count: a box opened over a dialog releases it when
// the box closes, and the dialog below takes it again where playback must
// stay stopped while it stands.
#pragma once
#include <QDialog>
#include <cstdint>

// Holds the flag from Hold() until Release() or its own end; a hold that
// was released (or never taken) leaves the flag to whoever holds it now.
// Its release clears the flag, or, for a hold made to give back what it
// found, sets it back to what it was when the hold was taken.
class MacroHold {
 public:
  enum class End { kRelease, kAsFound };

  explicit MacroHold(End end = End::kRelease) : end_(end) {}
  ~MacroHold() { Release(); }
  MacroHold(const MacroHold&) = delete;
  MacroHold& operator=(const MacroHold&) = delete;

  void Hold();
  void Release();
  bool held() const { return held_; }

 private:
  End end_;
  bool held_ = false;
  uint8_t found_ = 0;  // the flag when the hold was taken
};

// A dialog that holds macro playback from its construction (and again when
// it is shown) until it ends (done(): accept, reject or a result of its own)
// or is destroyed. A dialog that let playback go on (ReleaseMacros) before
// it is shown stays released when shown, until it holds again or ends.
class EntryDialog : public QDialog {
 public:
  // `end` kAsFound: the dialog's end leaves the flag as the dialog found
  // (a test screen that can be opened while playback is held).
  explicit EntryDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                       MacroHold::End end = MacroHold::End::kRelease)
      : QDialog(parent, flags), macros_(end) {
    macros_.Hold();
  }
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  // Takes the hold again: after a box over the dialog let playback go on,
  // or before the dialog is shown.
  void HoldMacros() {
    letGo_ = false;
    macros_.Hold();
  }
  // Lets playback go on while the dialog still stands, also once shown.
  void ReleaseMacros() {
    macros_.Release();
    letGo_ = true;
  }
  bool MacrosHeld() const { return macros_.held(); }

 private:
  MacroHold macros_;
  bool letGo_ = false;  // released on purpose: showing does not hold again
};

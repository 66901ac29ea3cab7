// The PC keyboard as the terminal's keyboard and mode lock: an
// application-wide event filter that turns chosen PC keys into scan codes of
// the keyboard controller and swallows them. Every other key goes on to the
// window or the open dialog as usual (digits, "." and Return stay the
// keyboard-wedge input of the registration page).
#pragma once
#include <QObject>
#include <cstddef>
#include <cstdint>

// One chosen PC key: either a mode-lock position (scan code) or a terminal
// key found by its function code in the current keyboard map.
struct PcKey {
  int key;              // Qt::Key
  bool alt;             // with Alt held
  uint8_t scan;         // mode-lock scan code 0xC1..0xC7, or 0
  uint16_t function;    // function code of a keyboard key, or 0
  const char* pc;       // the PC key's name
  const char* terminal; // what it stands for
};

// The table, for the documentation.
const PcKey* PcKeyTable(size_t* count);

// The mode lock's positions in order, VOID to S: scan code and name.
struct ModeLockPosition {
  uint8_t scan;      // 0xC1..0xC7
  const char* name;  // "VOID", "OFF", "REG", "X", "Z", "P", "S"
};
const ModeLockPosition* ModeLockPositions(size_t* count);

// A press of keyboard position 1..160 as the key scan reads it; other
// numbers press nothing.
void PressKeyboardKey(int position);
// The mode lock turned to the position of scan code 0xC1..0xC7: the
// controller keeps the position and the key scan reads the turn.
void TurnModeLock(uint8_t scan);

// Keyboard position 1..160 that holds `function` in the keyboard map of the
// terminal's keyboard level; 0 when no position holds it.
int KeyboardPosition(uint16_t function);

// Install with QCoreApplication::instance()->installEventFilter(&filter).
class PcKeyboard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

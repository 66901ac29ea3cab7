// The scanner and Dallas-key signal object: readers of other tasks announce
// new data through it, and the screen that takes scanned codes (the main
// window's registration page or an entry dialog) connects its scan slot.
#pragma once
#include <QObject>
#include <atomic>
#include <cstdint>

class QObr : public QObject {
  Q_OBJECT

 signals:
  void ObrActive();
};

// Lives in the GUI thread (made before the application's event loop runs).
extern QObr xObrManager;

// Emits ObrActive() in the GUI thread; callable from any task.
void EmitObrActive();

// What the data behind ObrActive() are: 1 a Dallas key, 0 a scanner line.
extern std::atomic<uint8_t> ubDallasflag;
// Dallas key presence counter of the key reader.
extern uint8_t ubDallasIn;

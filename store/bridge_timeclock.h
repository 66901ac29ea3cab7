// The time clock role of the screen bridge: the clock in/out dialog and the
// lines the engine writes into it while it is open (title, choice buttons,
// punch list). The dialog calls back into the engine's side of the time
// clock, the TmIOService (store/bridge.h), for what it shows and saves.
#pragma once
#include <cstdint>

struct remote_global;

class TimeClockRole {
 public:
  virtual ~TimeClockRole() = default;

  // The clock in/out dialog over the time clock's session (the
  // TmIOService): filled by its init, a choice button at a time, OK or
  // CANCEL. Without a screen nothing is shown.
  virtual void TimeInOut(remote_global* ctx);
  // Title line, choice button (state 0 shown with the text, 1 hidden, 2
  // disabled; a null text keeps it) and punch list line of the open clock
  // in/out dialog; nothing while none is open.
  virtual void SetTmIOTitle(int line, const char* text);
  virtual void SetTmIOButton(int index, const char* text, uint8_t state);
  virtual void SetTmIOList(int line, const char* in, const char* out);
};

// The clock in/out dialog and its lines (the screen's, while it is open).
void TimeInOut(remote_global* ctx);
void SetTmIOTitle(int line, const char* text);
void SetTmIOButton(int index, const char* text, uint8_t state);
void SetTmIOList(int line, const char* in, const char* out);

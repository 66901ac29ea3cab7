// The screen's time clock role: the clock in/out dialog and the lines the
// engine writes into it while it is open (timeio.cpp).
#pragma once
#include <cstdint>

#include "store/bridge_timeclock.h"

class GuiTimeClock : public virtual TimeClockRole {
 public:
  void TimeInOut(remote_global* ctx) override;
  void SetTmIOTitle(int line, const char* text) override;
  void SetTmIOButton(int index, const char* text, uint8_t state) override;
  void SetTmIOList(int line, const char* in, const char* out) override;
};

// The time clock role: its immediate implementation and the free functions
// that open the clock in/out dialog and write its lines.
#include "store/bridge_timeclock.h"

#include "store/bridge_route.h"

namespace {

// The time clock a context reaches, and the touch screen's.
TimeClockRole& Clock(const remote_global* ctx) { return bridge_route::For(ctx); }
TimeClockRole& ScreenClock() { return bridge_route::Screen(); }

}  // namespace

void TimeClockRole::TimeInOut(remote_global*) {}
void TimeClockRole::SetTmIOTitle(int, const char*) {}
void TimeClockRole::SetTmIOButton(int, const char*, uint8_t) {}
void TimeClockRole::SetTmIOList(int, const char*, const char*) {}

void TimeInOut(remote_global* ctx) { Clock(ctx).TimeInOut(ctx); }
void SetTmIOTitle(int line, const char* text) { ScreenClock().SetTmIOTitle(line, text ? text : ""); }
void SetTmIOButton(int index, const char* text, uint8_t state) { ScreenClock().SetTmIOButton(index, text, state); }
void SetTmIOList(int line, const char* in, const char* out) {
  ScreenClock().SetTmIOList(line, in ? in : "", out ? out : "");
}

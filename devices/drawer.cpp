#include "devices/drawer.h"

#include <atomic>

#include "devices/print.h"
#include "platform/console.h"

namespace {

std::atomic<int> g_opened[kDrawerCount];

void Opened(int drawer) {
  ++g_opened[drawer - 1];
  ConsolePrintf("drawer %d open\n\r", drawer);
}

}  // namespace

// The pulse width only shapes the solenoid's current: nothing to drive here.
int DrawerPulse(int command, uint16_t) {
  if (command < 15 || command > 17) return -57;
  Opened(command - 14);
  return 0;
}

void DrawerKicked(int drawer) {
  if (drawer >= 4 && drawer <= kDrawerCount) Opened(drawer);
}

int DrawerOpenCount(int drawer) {
  return drawer >= 1 && drawer <= kDrawerCount ? g_opened[drawer - 1].load() : 0;
}

void DrawerResetCounts() {
  for (auto& n : g_opened) n = 0;
}

int KickDrawer(int index) {
  if (index < 0 || index >= 14) return kErrSystem;
  if (int rc = PrintTryTake(index); rc < 0) return rc == kErrBusy ? kErrBusy : kErrSystem;
  const int rc = PrintKick(index);
  PrintRelease(index);
  return rc;
}

int SendDrawerOpen(int, int) { return kErrOffLine; }

int PrtDrawerCheck(int, int) { return kErrOffLine; }

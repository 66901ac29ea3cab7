#include "devices/drawer.h"

#include <atomic>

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

/*
 * Opens the register's table map one call at a time: a flag is taken first, the register screen
 * set up, the map asked for, and the flag released.
 */
#include "engine/checks/table_map.h"

#include <atomic>

#include "engine/sale/sale.h"
#include "platform/console.h"
#include "store/bridge.h"
#include "store/context.h"
#include "store/errors.h"
#include "store/floor_plan.h"

namespace {
std::atomic<bool> g_tableMapOpen{false};
}  // namespace

bool TableMapOpen() { return g_tableMapOpen.load(); }

namespace {

// Whether the floor plan holds a table that opens a check (not a picture).
bool AnyTableLaidOut() {
  for (int floor = 0; floor < kFloors; ++floor)
    for (int slot = 0; slot < kFloorSlots; ++slot) {
      table_mng t{};
      if (ReadTableMng(floor, slot, &t) >= 0 && InUse(t) && !IsPicture(t)) return true;
    }
  return false;
}

}  // namespace

int OpenTableInfo(key_event* ev, int flag) {
  // The exchange tests and sets in one step, so of two tasks calling together only one gets past.
  if (g_tableMapOpen.exchange(true)) return kErrCancelled;
  // An empty plan only prints a hint; the map still opens.
  if (!AnyTableLaidOut())
    ConsolePrintf("table map: no table is laid out on any floor: in S mode, TABLE MANAGEMENT, place the tables\n");
  InitRegLCD(GetECRpxgp());
  const int rc = ScreenQuestions().OpenTableInfo(ev, flag);
  g_tableMapOpen = false;
  return rc;
}

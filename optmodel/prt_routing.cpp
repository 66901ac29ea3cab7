/*
 * Converts routing files between packed-BCD slot records and a flat list of register and printer
 * pairs. Reading loads the whole table first, then skips the empty slots. Writing fills a zeroed
 * table from the list and stores it in one call, so routes absent from the list disappear.
 */
#include "optmodel/prt_routing.h"

#include "store/bcd.h"
#include "store/errors.h"
#include "store/record_files.h"

namespace {

int RouteFile(int kind) {
  switch (kind) {
    case kRouteReceipt: return F_RCPT_ROUTE;
    case kRouteDetail: return F_DETL_ROUTE;
    default: return -1;
  }
}

}  // namespace

int GetPrtRouting(std::span<prt_route_pair> list, int kind) {
  const int file = RouteFile(kind);
  if (file < 0) return kErrRangeOver;
  uint8_t slots[kRouteRegisters][kRouteSlots] = {};
  if (const int rc = GetFileRec(file, 0, kRouteRegisters, slots); rc < 0) return rc;
  size_t next = 0;
  int rc = 0;
  for (int r = 0; r < kRouteRegisters; ++r) {
    for (int s = 0; s < kRouteSlots; ++s) {
      const uint8_t b = slots[r][s];
      if (b == 0) continue;
      if (BcdCheck(&b, 1) < 0) {
        rc = kErrBadValue;
        continue;
      }
      // Tested only once a valid route turns up, so a list filled exactly by the last route still
      // returns its count.
      if (next >= list.size()) return kErrRangeOver;
      list[next++] = {int16_t(r + 1), int16_t(BcdByte(b))};
    }
  }
  return rc < 0 ? rc : int(next);
}

int PutPrtRouting(std::span<const prt_route_pair> list, int kind) {
  const int file = RouteFile(kind);
  if (file < 0) return kErrRangeOver;
  uint8_t slots[kRouteRegisters][kRouteSlots] = {};
  for (const prt_route_pair& p : list) {
    if (p.reg < 1 || p.reg > kRouteRegisters || p.printer < 1 || p.printer > 99) continue;
    for (uint8_t& slot : slots[p.reg - 1]) {
      if (slot != 0) continue;
      slot = ToBcdByte(p.printer);
      break;
    }
  }
  return PutFileRec(file, 0, kRouteRegisters, slots);
}

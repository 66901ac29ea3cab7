/*
 * Forwards device requests to the one installed sender function.
 */
#include "devices/remote_device.h"

#include <atomic>

#include "devices/print.h"
#include "store/errors.h"

namespace {
std::atomic<DeviceRequestFn> g_request{nullptr};
}

void SetDeviceRequest(DeviceRequestFn fn) { g_request.store(fn); }

int DeviceRequest(int reg, uint16_t command, const void* payload, int length, int fragment, int origin,
                  uint16_t* extra) {
  if (extra) *extra = 0;
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // replaces the sender in between.
  const DeviceRequestFn fn = g_request.load();
  return fn != nullptr ? fn(reg, command, payload, length, fragment, origin, extra) : kErrOffLine;
}

#include "devices/modem.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "devices/serial_port.h"
#include "store/errors.h"

namespace {

int SlowWrite(int port, const char* text) {
  for (size_t i = 0, n = std::strlen(text); i < n; ++i) {
    if (SerialWriteByte(port, uint8_t(text[i]), 0, 0, 0) != 1) return kErrOffLine;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return 0;
}

}  // namespace

int ConnectModem(int index) {
  if (index < 0 || index >= kSerialPorts) return kErrOffLine;
  // The kind chosen on the port page is not stored yet: the port is opened
  // with its stored line even when its stored kind is DISABLE.
  SetSerialAttr(index, true);
  const int port = index + 1;
  if (int rc = SlowWrite(port, "ATZ\r\n"); rc < 0) return rc;
  std::this_thread::sleep_for(std::chrono::seconds(2));
  return SlowWrite(port, "ATS0=1\r\n");
}

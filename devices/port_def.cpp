/*
 * Looks up the names of ports and device types for the port dialogs and applies stored port
 * records to the hardware. The lookups turn an index or type into a position in the header's
 * tables and answer an empty text when out of range. SetPortParm optionally stores axDefPort
 * first, then configures from the stored records, so unsaved edits have no effect on a port.
 */
#include "devices/port_def.h"

#include <cstring>

#include "devices/serial_port.h"
#include "store/record_files.h"

port_para axDefPort[kPortCount];
std::atomic<uint8_t> ubOrdInit{0};

const char* PortName(int index) {
  if (index >= 0 && index <= 3) return xPortDevMenu[index];
  // The table has the two internal printers and an empty text before the Ethernet names, so index
  // 5 reads entry 7.
  if (index >= kFirstEtherIndex && index < kFirstEtherIndex + kEtherPorts) return xPortDevMenu[index + 2];
  if (index == kIntReceiptIndex || index == kIntJournalIndex) return xPortDevMenu[index - 8];
  return "";
}

// Kinds 1 and 6 keep the heading after their types and the others before them, which is why
// DevTypeName adds one for the others.
const char* DevTypeHeading(int kind) {
  switch (kind) {
    case 1: return xPrtDrvMenu[21];
    case 4: return xScaleDevMenu[0];
    case 5: return xScanerMenu[0];
    case 6: return xEftTerminalMenu[8];
    case 8: return xPoleDisDevMenu[0];
    case 11: return xEtcDevMenu[0];
    default: return "";
  }
}

int DevTypeCount(int kind) {
  switch (kind) {
    case 1: return 21;
    case 4: case 6: case 8: return 5;
    case 5: return 2;
    case 11: return 3;
    default: return 0;
  }
}

const char* DevTypeName(int kind, int type) {
  if (type < 0 || type >= DevTypeCount(kind)) return "";
  switch (kind) {
    case 1: return xPrtDrvMenu[type];
    case 4: return xScaleDevMenu[type + 1];
    case 5: return xScanerMenu[type + 1];
    case 6: return xEftTerminalMenu[type];
    case 8: return xPoleDisDevMenu[type + 1];
    case 11: return xEtcDevMenu[type + 1];
    default: return "";
  }
}

uint8_t* EtherPrtIPTable() {
  uint8_t* print = FileAddr(F_PRINT_OPT);
  return print ? print + kEtherIpOffset : nullptr;
}

void SetPortParm(uint8_t save) {
  for (int i = 0; i < kPortCount; ++i) {
    // Record by record, so each port's line is set from its own stored record.
    if (save) PutFileRec(F_PORT_TBL, uint16_t(i), 1, &axDefPort[i]);
    if (i == 4) continue;  // the parallel port has no receive side or line
    port_para rec{};
    // A record that cannot be read leaves that port as it was.
    if (GetFileRec(F_PORT_TBL, uint16_t(i), 1, &rec) != 1) continue;
    uint8_t control[12] = {};
    control[0] = rec.ubDevice;
    // SerControl takes the port number from 1, SetSerialAttr the index from 0.
    SerControl(i + 1, control);
    SetSerialAttr(i);
  }
}

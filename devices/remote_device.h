// Printing, slips, drawers and kitchen video on another terminal: the
// device layer builds the request's payload (kind byte 6, then the port or
// drawer and what it carries) and hands it to the terminal network, which
// installs the sender at start-up (net/irc_requests.h NiDeviceRequest).
// Without a sender no terminal answers: -47 "OFF LINE!".
#pragma once
#include <cstdint>

// Command codes of the device requests.
inline constexpr uint16_t kDevReqPrint = 0x5A05, kDevReqSlipEject = 0x5A06, kDevReqIsSlip = 0x5A07,
                          kDevReqDrawerOpen = 0x5A08, kDevReqDrawerSts = 0x5A09, kDevReqKitchenVideo = 0x6A05;

// The request to terminal `reg`, with the fragment bits (0x04 first, 0x08
// last) and the origin (0x20 the register's answer slot, else the PC
// link's). The answer's result; *extra its extra value (a printer's status
// word, a slip printer's lines), 0 when there is none.
using DeviceRequestFn = int (*)(int reg, uint16_t command, const void* payload, int length, int fragment,
                                int origin, uint16_t* extra);
void SetDeviceRequest(DeviceRequestFn fn);
int DeviceRequest(int reg, uint16_t command, const void* payload, int length, int fragment, int origin,
                  uint16_t* extra);

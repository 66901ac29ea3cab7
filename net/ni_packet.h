// The inter-terminal packet: an 8-byte head and at most 3000 payload bytes,
// every field little-endian. Every request and every answer between the
// terminals of one shop is one such packet on a TCP link.
//
// The installation id (setting "net.installation_id": three bytes as six
// hexadecimal digits, empty or absent = blank) marks the packets of this
// shop: its first two bytes travel as the group id (head bytes 6-7), its
// third byte shifts the command codes (the sender subtracts it, the
// receiver adds it back). A blank id sends group 0,0 and shifts nothing;
// commands 0x6A07 and 0x9998 are never shifted and pass any group.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr int kNiHeadLen = 8;
inline constexpr int kNiMaxPayload = 3000;
inline constexpr int kNiPacketSize = kNiHeadLen + kNiMaxPayload;

#pragma pack(push, 1)
struct ni_packet {
  uint16_t command;   // as it travels: less the id's third byte, see MkNiMhead
  uint16_t flags;     // kNi* bits below
  uint16_t length;    // payload bytes, the head not counted; at most 3000
  uint8_t group[2];   // the installation's group id; 0,0 when the id is blank
  uint8_t data[kNiMaxPayload];

  // Byte n of the packet, head included (answers are read at fixed offsets:
  // the result of a standard answer is the int32 at bytes 9-12).
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(this); }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(this); }
};
#pragma pack(pop)
static_assert(sizeof(ni_packet) == kNiPacketSize);

// Flag bits (low byte of the flags field).
inline constexpr uint16_t kNiAnswer = 0x01;     // the packet is an answer
inline constexpr uint16_t kNiError = 0x02;      // answer with a negative result in payload bytes 1-4
inline constexpr uint16_t kNiFirst = 0x04;      // first fragment of a transfer
inline constexpr uint16_t kNiLast = 0x08;       // last fragment; 0x0C: the whole transfer
inline constexpr uint16_t kNiOriginPc = 0x10;   // the requester waits in answer slot 1
inline constexpr uint16_t kNiOriginReg = 0x20;  // the requester waits in answer slot 0
inline constexpr uint16_t kNiOrigins = kNiOriginPc | kNiOriginReg;
inline constexpr uint16_t kNiNotServed = 0x40;  // the request server drops it without an answer

// Commands the installation id never shifts and any group may send.
inline constexpr uint16_t kNiIdQuery = 0x6A07;   // special-id query
inline constexpr uint16_t kNiLineEcho = 0x9998;  // line test echo
inline bool NiUnshifted(uint16_t command) { return command == kNiIdQuery || command == kNiLineEcho; }

// Every failure of the inter-terminal layer ("OFF LINE!"); the failing
// terminal is kept in Shell().OffReg() (store/shell_state.h).
inline constexpr int kNiOffline = -47;
// A send buffer and answer slot already in use by the same task (a request
// made while that task waits for an answer in the same slot): "BUSY".
inline constexpr int kNiBusy = -7;

// The installation id of this terminal, read from the setting each time.
struct InstallationId {
  uint8_t id[3] = {0xFF, 0xFF, 0xFF};
  bool blank() const { return id[0] == 0xFF; }
};
InstallationId GetInstallationId();

// Writes the head of `packet`: command, flags and payload length; group
// 0,0 for a blank id, else the id's first two bytes, and the command less
// the id's third byte (16-bit) unless it is 0x6A07 or 0x9998. 0.
int MkNiMhead(uint16_t command, uint16_t flags, ni_packet* packet, uint16_t length);

// The receiving side of the installation id: the command of `packet` as its
// sender meant it (the shift added back) when the packet is of this
// installation, -1 when it is to be dropped. The packet is not changed, so
// asking again about a packet that waits gives the same command. A blank own
// id takes only group 0,0; an id that is not blank takes only its own group;
// 0x6A07 and 0x9998 pass any group unshifted.
int NiServedCommand(const ni_packet* packet);

// NiServedCommand written into the packet: 0 when it is of this
// installation (its command now as its sender meant it), -1 when it is to
// be dropped (the packet unchanged). Applied once to a packet: a second
// call shifts the command again.
int NiAcceptGroup(ni_packet* packet);

// Serial ports 1 to 4: which port serves a device kind, the line settings
// of each port from its port definition (record file PORT_TBL), and writing
// byte by byte with DLE doubling and a CTS wait where the port's framing
// options ask for them. The device file of port n is the setting
// "serial.portN.path". What the lines receive is read by the serial reader
// into the port's ring (devices/serial_rx.h); SerialRead takes it from there.
#pragma once
#include <cstdint>

inline constexpr int kSerialPorts = 4;

// Device kinds of a port definition (byte 21).
inline constexpr int kDevDisable = 0, kDevPrinter = 1, kDevVideo = 2, kDevPolling = 3, kDevScale = 4,
                     kDevScanner = 5, kDevEft = 6, kDevChanger = 7, kDevPole = 8, kDevLiquor = 9,
                     kDevNotUsed = 10, kDevEtc = 11, kDevLoopTest = 99;

// Port definition bytes read here.
inline constexpr int kPortBaud = 12;    // 3 bytes, six packed-BCD digits
inline constexpr int kPortLine = 15;    // 0x02 seven data bits, 0x04 two stop bits, bits 5-6 parity
inline constexpr int kPortPrtFlags = 16;  // 0x80 RF UNIT
inline constexpr int kPortRetry = 17;   // packed BCD
inline constexpr int kPortKind = 21;
inline constexpr int kPortType = 22;
inline constexpr int kPortRecSize = 24;

// The pseudo port of the back-office PC link over TCP (S-mode "PC
// CONNECTION TYPE" Ethernet): its bytes come from the network monitor.
inline constexpr int kPcTcpPort = 245;
// Receive event bit of the pseudo port kPcTcpPort.
inline constexpr unsigned kPcTcpEvent = 128;

// The number (1..4) of the first serial port programmed with device kind
// `kind` that passes the type test of `flags`, 0 when none. Flags bit 0x20:
// the device type must equal flags & 0x0F, or with bit 0x40 also set must
// differ from it; without bit 0x20 there is no type test, except that a pole
// display (kind 8) of device type 3 is passed over. Kind 3 (POLLING) with
// the PC link over TCP gives kPcTcpPort whatever the ports hold. Only the low
// 8 bits of both arguments count.
int GetDevice(int kind, int flags);

// The receive event bit of the port GetDevice(kind, 0) finds, that port
// written to *port: ports 1 to 4 give 1, 2, 4, 8, kPcTcpPort gives
// kPcTcpEvent. No port: *port 0 and -47.
int Get232Mask(int kind, int* port);

// The device type (byte 22) of serial port 1..4; -1 for another port or an
// unreadable definition.
int GetDeviceType(int port);

// The port definition of port 1..14: 1, or 0 when there is none.
int GetPortDef(int port, uint8_t rec[kPortRecSize]);

// The descriptor of serial port 1..4, -1 when it is not open.
int SerialFd(int port);

// Writes len bytes to serial port 1..4: up to `retries` tries (0: the port
// definition's retry count; at least one). An impact printer is asked for
// its status first (CheckDotPrt); after a failed try a printer gets its
// INITIALIZE string. 0, the printer check's error, or -47 when every try
// failed or the port is not open. `as_built` leaves out the DLE doubling
// the port's framing asks for (the PC link's frames, which the PC reads
// undoubled from a serial line).
int SerialWrite(int port, const uint8_t* data, int len, int retries, bool as_built = false);

// Status of the printer on port 1..4 (DLE EOT 2, one byte awaited for 100
// ticks): 0 ready, -50 paper end, -151 offline or cover open, -1 no answer.
// Ports 13 and 14 answer 0.
int CheckDotPrt(int port);

// The printer test's writer: each byte with a CTS wait, at most 4 tries for
// a write error and 2304 retries for a busy line. 0, the last error, or -47.
int HwTestSerWrite(int port, const uint8_t* data, int len, int mode);

// One try of SerialWrite: each byte through SerialWriteByte; with `dle` a
// DLE (0x10) that is neither the first byte nor one of the last four is
// sent twice. A byte the line refuses with EAGAIN is tried again after
// 50 us, at most eagain_limit times. 0, -1 for another write error, -47
// for too many retries.
int SerWriteLine(int port, const uint8_t* data, int len, int dle, int cts, int xon, int eagain_limit,
                 int cts_limit);

// Writes one byte. With `cts` the modem lines are polled until CTS is set,
// at most `limit` polls (0: 911; an RF unit or an impact printer takes its
// own, larger limit and a busy pause after the byte), else -1; a line
// without modem lines (a pseudo-terminal) counts as ready. The result of
// write(2), or -1 when the port is not open.
int SerialWriteByte(int port, uint8_t byte, int cts, int xon, int limit);

// Applies the line settings of port n + 1 (n 0..3) from its port
// definition: baud rate, data and stop bits, parity, raw input and output;
// unread input is discarded. 0; also 0 for the network printer ports
// (n 5..11), whose links have no line settings; 1 for any other n. A port
// not yet open whose definition names no device is left closed unless
// `open_disabled` (a device chosen on the port page and not yet stored).
int SetSerialAttr(int n, bool open_disabled = false);

// Framing options of port 1..14 from its device kind def[0] (the device
// type is taken from the port definition): the DLE and CTS flags and the end
// byte of a received frame; def[5] is the count after the end byte and
// def[8] the control-byte flag. The ring is emptied and the options saved,
// except for kind 0, which clears them and leaves the saved ones alone.
void SerControl(int port, const uint8_t* def);

// Framing options of port 1..14 as SerControl set them.
struct ser_options {
  uint8_t ubDle;  // double every DLE inside a frame when writing
  uint8_t ubCts;  // wait for CTS before each byte
  uint8_t ubEnd;  // the byte that completes a received frame, 0 none
};
ser_options GetSerOptions(int port);

// Start-up: closes what was open, empties the rings of ports 1 to 14 and
// restores their saved framing options, then opens every serial port whose
// definition names a device kind, with its line settings and framing
// options, and starts the serial reader on those that are terminals. A
// device file that does not open leaves the port absent; one that is a
// plain file (a capture of what a printer gets) is written, never read.
void InitSerialPorts();
// Stops the serial reader and closes every port (the end of a test).
void CloseSerialPorts();

// Discards the unread input of port 1..4.
void SerialDiscardInput(int port);

// Reads one answer of a device from the ring of port 1..4: waits at most
// timeout_ms for the first byte, then takes what follows until `max` bytes
// or a pause of gap_ms. The number of bytes read, 0 on a time-out, -1 when
// the port is not open.
int SerialRead(int port, uint8_t* buf, int max, int timeout_ms, int gap_ms = 20);

// Receiving on the ports: a 10000-byte ring for each port 1 to 14, the
// framing options that say when a received chunk completes a frame, the
// serial reader that fills the rings of serial ports 1 to 4, and the receive
// task "SASR" that hands each completed frame to whoever waits for it by
// the port's device kind. Also the engine key lock "OBRSM" taken for a
// scanned barcode.
#pragma once
#include <atomic>
#include <cstdint>

#include "platform/kernel.h"

inline constexpr int kSerRxPorts = 14;
inline constexpr int kSerRingLen = 10000;
inline constexpr int kSerOptLen = 12;  // option bytes of a receive block, as kept persistently

// Receive block of one port.
#pragma pack(push, 1)
struct ser_data {
  uint8_t aubSpare[8];
  uint8_t aubRing[kSerRingLen];
  uint8_t aubSpare2[2];
  uint16_t uwRead;        // below kSerRingLen
  uint8_t aubRxState[4];  // frame state of the receiving side
  int32_t slWrite;        // 0..kSerRingLen-1
  // The option bytes; the persistent table keeps these 12 bytes per port.
  uint8_t ubDle;       // double every DLE inside a frame when writing
  uint8_t ubCts;       // wait for CTS before each byte when writing
  uint8_t ubSpareOpt;
  uint8_t ubEnd;       // the byte that completes a received frame, 0 none
  uint8_t ubCount;     // bytes that follow the end byte
  uint8_t aubRxState2[2];
  uint8_t ubCntrl;     // control bytes are dropped by the receiving side
  uint8_t ubLastOpt;
  uint8_t aubSpare3[3];
};
#pragma pack(pop)
static_assert(sizeof(ser_data) == 10032);

// The receive event bit of port 1..12 (0 for any other port).
ULONG SerEventBit(int port);

// For each port, the task that waits for the port's answer, 0 when none.
extern std::atomic<ULONG> aulTaskId[kSerRxPorts];

// The receiving side: appends len bytes to the ring of port 1..14 (a writer
// that laps the reader overwrites unread bytes). The count appended.
int PutBytes232(int port, const uint8_t* src, int len);
// Takes at most len bytes from the ring of port 1..14; 0 for other ports.
int GetBytes232(int port, uint8_t* dst, int len);
// Bytes waiting in the ring of port 1..14; 0 for other ports.
int GetReadCnt232(int port);
// 1 when the ring of port 1..14 holds unread bytes, else 0.
int Check232Data(int port);
// Discards the unread bytes of port 1..14.
void InitBufCounter(int port);
// Read and write index 0 and the receiving side's state cleared.
void InitSerialPort(int port);
// 1 for the control bytes 0x01..0x1F other than STX, ETX and DLE.
int IsCntrChar(uint8_t c);
// Clears the end byte, the indexes, the receiving side's state and the DLE,
// CTS and spare option bytes.
void SerDataInit(int port);
// Saves the option bytes of port 1..14 to, or restores them from, the
// persistent table in the programmed data.
void CopySerData(int port);
void RestoreSerData(int port);

// Waits at most timeout_ms until the ring of port 1..14 holds bytes: 1 when
// it does, else 0. Any thread may wait here, kernel task or not.
int WaitSerData(int port, int timeout_ms);

// The serial reader: a thread polling the given descriptors of ports 1 to 4
// (-1 for none). Start replaces a running reader; Stop returns once the
// reader no longer touches any descriptor.
void StartSerialReader(const int fds[4]);
void StopSerialReader();

// Task "SASR": creates and starts it once (priority 100); ulSasrTid its id.
extern ULONG ulSasrTid;
void StartSasr();
[[noreturn]] void SasrTask();
// Returns once "SASR" is not dispatching an event; an event it takes later
// finds the ports as they are now (closed ports are ignored).
void WaitSasrIdle();
// Ignores the event when fd is negative, else dispatches it.
void SerialProc(int port, int fd);
// Hands one receive event of a port to its waiter by the device kind; a
// scanner's barcode and a liquor dispenser's request go to the engine.
// 0, or the key lock's error for a scan.
int Process232InData(int port);

// The handheld base station's reception (device kind 11, type 0): called in
// "SASR" with the port whose ring holds the base station's bytes. Installed
// by the order task's start; none: the bytes stay unread.
using HandheldReceiver = void (*)(int port);
void SetHandheldReceiver(HandheldReceiver receiver);

// Takes "OBRSM" for a scanned barcode (at most 2000 ticks): 0 and ubObrSm
// 1; -57 on a time-out, -7 when the semaphore is reported busy.
int WaitSemaphore4Obr();
// Gives "OBRSM" back and clears ubMacroStop and ubObrSm.
void ReleaseObrSm();

// Receives from the port of device kind `kind` (GetDevice; kind 0: `port`,
// which must be 1..4): clears len bytes of dst, waits at most `ticks` for
// bytes in the port's ring and takes up to len of them. The ring itself is
// waited on, so a port whose framing holds its receive event back still
// answers; a kernel task caller also takes the port's event, so none is left
// pending for another task. The count (> 0), -47 on a time-out or when no
// port has the kind, -51 for a bad port or argument.
int Rcv232(int kind, uint8_t* dst, int len, int port, ULONG ticks);

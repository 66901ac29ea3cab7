// The back-office PC link: frames DLE STX, body, DLE ETX, CRC-16 (low byte
// first) between the PC and the PC-link task "ONCM", over the serial port
// of device kind 3 (POLLING) or, with S-mode "PC CONNECTION TYPE" Ethernet,
// over TCP (the pseudo port kPcTcpPort, net/pc_ether.h). A 0x10 inside a
// body travels twice; the CRC (CRC-16/ARC) covers the body as it is,
// followed by the ETX. Answers are DLE ACK, DLE NAK and DLE EOT. The
// terminal's frames are written as built on a serial line (the PC reads
// them undoubled there) and doubled inside the body over TCP.
//
// Only "ONCM" (and, for the back office's pre-poll, the timer task) receives
// and sends here: the state below is that task's. The register task never
// waits for the PC.
//
// Settings (etc/settings.conf):
//   pc.frame_wait_s   30: how long each further part of a frame may take
//   pc.answer_wait_s 150: how long the terminal waits for the PC's answer
//                         to a frame it sent
//   pc.frame_sends    12: how often a frame is sent while the PC refuses it
#pragma once
#include <cstdint>

#include "platform/kernel.h"

inline constexpr uint8_t kPcDle = 0x10, kPcStx = 0x02, kPcEtx = 0x03, kPcEot = 0x04, kPcAck = 0x06,
                         kPcNak = 0x15;
// Bytes a received frame may hold behind its DLE STX (body, DLE ETX, CRC).
inline constexpr int kPcFrameMax = 1312;
inline constexpr int kPcRpackLen = 1316;
inline constexpr int kPcTpackLen = 2632;

// Results of the receiving routines besides a byte count.
inline constexpr int kPcFull = -5;      // a frame longer than kPcFrameMax
inline constexpr int kPcCrcError = -14;
inline constexpr int kPcOffline = -47;  // nothing came in time, no polling port, or the PC left

// The last frame received, from its DLE STX, doubled DLEs made single; or
// the two bytes of the last answer.
extern uint8_t ON_RPACK[kPcRpackLen];
// The frame being sent.
extern uint8_t ON_TPACK[kPcTpackLen];
// 1 after the totals reset command; the status answer reports it.
extern uint8_t ON_CLR_F;
// Set by the receiving routine while the byte before was a DLE.
extern uint8_t ON_DLE_F;
// The terminal range of the command being served.
extern uint16_t uwFirst, uwLast;

// The frame wait (pc.frame_wait_s) in ticks.
ULONG PcFrameWaitTicks();
// The wait for the PC's answer to a frame sent (pc.answer_wait_s) in ticks.
ULONG PcAnswerWaitTicks();
// How often a frame is sent while the PC refuses it (pc.frame_sends, 1 to 99).
int PcFrameSends();

// CRC-16/ARC: adds one byte to crc.
uint16_t Crc16(uint8_t byte, uint16_t crc);
// The CRC of n bytes followed by the ETX (0x03), starting at 0.
uint16_t GetCrc(const uint8_t* data, int n);

// Sends n bytes to the PC: over TCP on `socket`, else on the polling port
// as built. Nothing is sent without a polling port: 0. 0, or -47.
int PCwrite(int socket, const uint8_t* frame, int n);
// After 100 us: DLE NAK when result < 0, else DLE ACK.
void OnAckNack(int result);
// DLE EOT: the end of a data transfer.
void OnSendEot();

// Reads one frame body into ON_RPACK from byte 2 on, beginning at bytes[start]
// of the `end` bytes already read (just behind the DLE STX) and reading more
// from the polling port, waiting at most `wait` ticks for each further part.
// The bytes stored behind the DLE STX (a body of k bytes gives k + 4);
// kPcCrcError, kPcOffline, or kPcFull for a frame longer than kPcFrameMax,
// which is read to its end and not kept.
int MakeRpack(int start, ULONG wait, int end, const uint8_t* bytes);
// Waits without limit for a frame start, then reads the frame (MakeRpack
// with the frame wait). kPcOffline at once when there is no polling port.
int RcvIdle();
// Waits up to `wait` ticks for the next frame of a download (MakeRpack
// with `chunk_wait`) or for DLE EOT (2, ON_RPACK holds it). kPcOffline when
// nothing came, or at once when the PC (over TCP) has left.
int RcvDll(ULONG wait, ULONG chunk_wait);
// Waits up to `wait` ticks for the PC's answer to a frame sent: 2 for DLE
// ACK or DLE NAK (in ON_RPACK), or a frame (MakeRpack). kPcOffline when
// nothing came, or at once when the PC (over TCP) has left.
int RcvResp(ULONG wait);

// Builds a data frame in ON_TPACK around count * size + extra bytes already
// placed from byte 10: counter (4 packed-BCD digits), file, first and last
// record (file 0xFFFF: last 0; else first + count - 1, not below 0 nor
// below first), DLE ETX and the CRC. The frame length, or kPcFull when it
// does not fit.
int MakeTpack(uint16_t file, int counter, uint16_t first, int count, int size, int extra);
// The same with `length` data bytes and last = first + count - 1 as it is.
int mk_tblpack(uint16_t number, int counter, uint16_t first, int count, int length);

// 0 when the 3 bytes at id are this installation's id (with the id blank:
// the S-mode store number), else -1.
int CheckStoreId(const uint8_t* id);

// Wakes "ONCM" out of its wait on the old channel when the PC link's
// channel changes: port 0x99 (TCP) posts 128, ports 1 to 4 post 1, 2, 4, 8,
// ports 6 to 12 post 512 to 32768; port 5 posts nothing.
void ResetPcComm(int port);

// The liquor dispenser on a serial port of device kind LIQUOR: it asks the
// register to sell a poured drink with a frame STX, the drink's code,
// optionally DEL, a BCC and ETX; the register answers ACK once the item is
// registered and NAK when it is refused.
#pragma once
#include <atomic>
#include <cstdint>

struct remote_global;

// Port of the dispenser whose request waits for an answer; 0 when none.
extern std::atomic<uint8_t> ubCurLiqPort;

inline constexpr int kLiqCodeRoom = 8;  // room stLiqPrs needs in dst

// Parses a request of `len` bytes into dst (kLiqCodeRoom bytes, the code
// NUL-terminated). 1; -67 outside a registration mode; -4 for a frame of
// the wrong length or framing; -14 for a BCC that does not match; -89 when
// the code is empty or holds a non-digit.
int stLiqPrs(remote_global* ctx, char* dst, const uint8_t* data, int len);

// Sends the one-byte answer (ACK 0x06, NAK 0x15) to the dispenser whose
// request waits, and forgets the request: 0 or the write's error. 9, with
// nothing sent, when no request waits, the LIQUOR port is another port, or
// the engine is not running the request's own line (an item the cashier
// rings meanwhile is not the poured drink).
int AnsLiquor(uint8_t answer);

// Around the engine's run of the scanned line in the context's entry: when
// it is the waiting request's code, its registration answers the
// dispenser, and a request the run left unanswered is refused with NAK.
void StartLiquorLine(remote_global* ctx);
void EndLiquorLine();

// The receive event of a LIQUOR port: parses the request into the own
// register context's request field and hands the code to the engine as a
// scanned code; a request that does not parse is refused with NAK and its
// error text. 0.
int LiqInData(int port);
